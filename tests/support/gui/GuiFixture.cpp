#include "tests/support/gui/GuiFixture.h"

#include "tools/art/FrameMarker.h"

#include <X11/Xlib.h>

namespace
{
// A host keeps X errors from ending the process (a bare virtual display has no window manager, so
// some window properties name atoms that do not exist); the test programs do the same.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
// The constant exists for its initialiser, which installs the handler during static
// initialisation. Xlib's default handler would end the process.
const bool xErrorsIgnored = [] { XSetErrorHandler (ignoreXError); return true; }();
} // namespace

namespace tessivox::test
{
int frameMarkerAt (const juce::Image& image, int x, int y)
{
    // Here -1 means that there is no such pixel; the right and bottom edges lie outside the
    // bounds.
    if (! image.isValid() || ! image.getBounds().contains (x, y))
        return -1;

    return art::decodeMarker (image.getPixelAt (x, y));
}

void mouseEventThroughWindow (juce::Component& component, juce::Point<int> at, juce::ModifierKeys mods,
                              juce::int64 timeMs)
{
    auto* peer = component.getPeer();
    ASSERT_NE (peer, nullptr) << "the component is not on the screen";

    // The peer expects positions relative to its top-level component, so the point is converted
    // from the clicked component first.
    const auto position = peer->getComponent().getLocalPoint (&component, at).toFloat();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, timeMs);
}

void clickThroughWindow (juce::Component& component, juce::Point<int> at)
{
    // One time serves the whole click: a move to the spot with no button, the press, then the
    // release, which is again an event with no button held.
    const auto time = juce::Time::currentTimeMillis();
    mouseEventThroughWindow (component, at, {}, time);
    mouseEventThroughWindow (component, at, juce::ModifierKeys::leftButtonModifier, time);
    mouseEventThroughWindow (component, at, {}, time);
}

juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);

    // Takes only the starts of sub-paths and the ends of straight lines; curves and closing
    // segments add no point.
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);

    return points;
}

//==============================================================================
GuiTest::GuiTest() = default;
GuiTest::~GuiTest() = default;

void GuiTest::SetUp()
{
    RoadTest::SetUp();
    lookAndFeel = std::make_unique<MyLookAndFeel>();
    // JUCE keeps just a pointer to the default look and feel, so this fixture must own it until
    // TearDown withdraws it.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

void GuiTest::TearDown()
{
    // Components built by the test are gone by now; the session goes before the look and feel.
    if (processor != nullptr)
        processor->setPlayHead (nullptr);

    RoadTest::TearDown();
    playHead.reset();
    // Withdrawn before the object is deleted, so JUCE is not left with a dangling default.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();
}

void GuiTest::makeOfflineProcessor()
{
    makeProcessor();
}

bool GuiTest::connect (std::vector<ClientAudio::equip_info> devices, std::vector<ClientAudio::chain_info> chains)
{
    // The studio must know what to grant before the link is made. A second call with new devices
    // keeps the existing processor.
    studio.grantConnections (std::move (devices), std::move (chains));

    if (processor == nullptr)
        makeProcessor();

    if (! RoadTest::connect())
        return false;

    // Let the start-up traffic of the granted link settle before a test counts messages.
    drain (session());
    pump (50);
    clearSent();
    return true;
}

EquipPtr GuiTest::equip (int equipId)
{
    return session().getEquip (equipId);
}

EquipPtr GuiTest::makeEquip (int equipId, const juce::String& instanceId, const juce::String& model, int numMeters,
                             int channels)
{
    return std::make_shared<Equip> (device (equipId, instanceId.toStdString(), model.toStdString(),
                                            (model + " " + juce::String (equipId)).toStdString(), numMeters, channels),
                                    false);
}

void GuiTest::setMeters (const EquipPtr& record, const std::vector<double>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        record->setMeter ((int) i, values[i]);
}

void GuiTest::setLinkLevels (int slot, const LinkLevels& levels)
{
    session().storeLinkLevels (slot, levels);
}

void GuiTest::setPlaying (bool playing)
{
    // The first call creates the play head and prepares the processor for 512-sample blocks at 48
    // kHz; later calls reuse both.
    if (playHead == nullptr)
    {
        playHead = std::make_unique<TestPlayHead>();
        processor->setPlayHead (playHead.get());
        processor->prepareToPlay (48000.0, 512);
    }

    // The flag alone changes nothing in the processor, which reads the play head while processing,
    // so one silent block follows. Moving on by 512 afterwards makes successive calls see
    // positions 0, 512, 1024, even when stopped.
    playHead->playing = playing;
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    playHead->position += 512;
}

std::vector<std::shared_ptr<const ClientAudio::msg_base>> GuiTest::sent (ClientAudio::msg_type type) const
{
    std::vector<std::shared_ptr<const ClientAudio::msg_base>> messages;

    for (const auto& frame : studio.getFrames (type))
        messages.push_back (frame.message);

    return messages;
}

std::vector<std::shared_ptr<const ClientAudio::msg_base>> GuiTest::waitForSent (ClientAudio::msg_type type, int count,
                                                                               int timeoutMs)
{
    // The wait's result is dropped: after a timeout the list is shorter than asked for, and it can
    // also be longer, so callers check its size.
    pumpUntil ([&] { return (int) studio.getFrames (type).size() >= count; }, timeoutMs);
    return sent (type);
}

juce::RangedAudioParameter* GuiTest::parameter (const juce::String& parameterID) const
{
    // Needs a processor, so call it only after connect or makeOfflineProcessor.
    return processor->getParameterState().getParameter (parameterID);
}
} // namespace tessivox::test
