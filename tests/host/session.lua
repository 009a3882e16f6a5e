-- One short session in the host: record a few seconds, export them without the plug-ins (the
-- reference), insert the VST3 and the VST2 plug-in on the track, export through them, roll in real
-- time, export again right after the stop, close.  arg[1]: the folder to work in.

-- Each line goes out at once, so that the log shows how far a session got if the host dies.
io.stdout:setvbuf ("no")

local work = arg[1]
local floatPreset = "5e1f0c4a-7d2b-4c1e-9a53-2f6b8d0e4a11"

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Uniform White Noise")
backend:set_buffer_size (512)
assert (create_session (work .. "/session", "session", 48000), "no session")

local function export (name)
  local job = Session:simple_export ()
  assert (job:set_preset (floatPreset), "no export preset")
  job:set_name (name)
  job:set_folder (work .. "/export")
  local done = job:run_export ()
  -- The host ends an export on a thread of its own after it reports it done: its objects are
  -- released only once that thread is through.
  sleep (1)
  job = nil
  collectgarbage ()
  assert (done, "export " .. name .. " failed")
  print ("exported " .. name)
end

local function roll (seconds)
  Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
  sleep (seconds)
  Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
  sleep (0.2)
end

-- The list stays referenced: its front is a reference into it, not a copy.
local tracks = Session:new_audio_track (2, 2, nil, 1, "Audio", ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true)
local track = tracks:front ()
track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record (false)
-- The host dies now and then when its recording starts while it is still busy making the session
-- (README.md): it is given a moment first.
sleep (1)
roll (3)
Session:disable_record (false, false)
track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)

export ("dry")

for _, format in ipairs ({ { "VST3", ARDOUR.PluginType.VST3 }, { "VST2", ARDOUR.PluginType.LXVST } }) do
  local processor = ARDOUR.LuaAPI.new_plugin (Session, "Tessivox", format[2], "")
  assert (not processor:isnil (), "no " .. format[1] .. " plug-in")
  track:add_processor_by_index (processor, 0, nil, true)
  local plugin = processor:to_insert ():plugin (0)
  print (string.format ("plugin %s: %s, %s, %d parameters, latency %d", format[1], plugin:name (), plugin:maker (),
                        plugin:parameter_count (), processor:signal_latency ()))
end

sleep (0.5)
export ("wet")
roll (2)
export ("afterstop")   -- well within twice the delay of the stop

track = nil
tracks = nil
collectgarbage ()
close_session ()
quit ()
