#pragma once

#include <cstddef>
#include <cstdint>

// The table a standard device panel is built from.
//
// A standard panel is data: the device's front picture, one row per component in the order the
// panel creates it (widgets bound to controls, meters, lamps, push buttons), the order in which
// the components are stacked, the left/right link pairs, the lists a dual-mono slot pairs with a
// second panel of the same model and a few flags. One engine (StandardPanel, PanelEngine.h)
// builds every panel from its table; a model class adds code only where its device has rules
// of its own.
//
// Every table is constant data with static storage; nothing here allocates or refers to JUCE.
// Image names are relative to the equipment image folder: the model ID, "/" and the file name.
// Positions are the component's top-left corner in panel pixels (the background's top-left is
// 0, 0); sizes come from the images unless a row gives one.
namespace panels
{
// A read-only view of a constant array.
template <typename T>
struct List
{
    const T* data = nullptr;
    std::size_t size = 0;

    constexpr List() noexcept = default;

    template <std::size_t N>
    constexpr List (const T (&array)[N]) noexcept : data (array), size (N) {}

    constexpr const T* begin() const noexcept { return data; }
    constexpr const T* end() const noexcept { return data + size; }
    constexpr const T& operator[] (std::size_t i) const noexcept { return data[i]; }
    constexpr bool empty() const noexcept { return size == 0; }
};

// The component a row creates; named after the framework class it becomes.
enum class Kind : std::uint8_t
{
    // Bound to a control: the widget of control i takes the parameter ID of entry i of the
    // device instance's parameter list.
    SliderContinuous,     // N-frame knob
    SliderDiscrete,       // N-frame stepped knob, frame = the whole value
    SwitchDiscrete,       // N-position switch stepped by left clicks
    SwitchCustom,         // two-state switch, off picture above, on picture below; a row
                          // bound to no control is the program's own left/right selector
    SliderTextBox,        // number box with step buttons, sized by its row

    // Meters and lamps.
    Indicator,            // N-frame meter or lamp
    LED,                  // two-state lamp
    LEDArray,             // a row of two-state lamps lit by the bits of a mask
    FillBitMapIndicator,  // a bar of coloured segments lit by the bits of a mask
    FillLEDIndicator,     // one coloured shape whose opacity follows a level
    RGBIndicator,         // one lamp filled with a colour

    // Bound to nothing.
    ImageButton,          // push button: normal picture above, pressed picture below
    TextButton            // push button with a text, opening a web page
};

// How EquipComp::refreshMeters (and, where the table asks, the constructor) turns the Equip's
// meter value v at the row's meter index into what the component shows. Values come from the
// server and are untrusted: every integer reading saturates (not a number, an infinity or a
// value outside the signed 64-bit range reads as 0).
enum class Feed : std::uint8_t
{
    None,            // never read from the Equip: lamps the panel drives, followers, buttons
    Level,           // Indicator: v as a level 0..1 (clamped)
    HighestBit,      // Indicator of N frames: frame 1 + the highest set bit among bits
                     // 0..N-2 of the whole number of v, 0 when none is set
    HighestBitBar,   // Indicator of N frames as a bar of N segments: c = 1 + the highest set
                     // bit among bits 0..N-1, shown as the level c / N
    Bit0,            // two-frame Indicator: lit while bit 0 of the whole number of v is set
    Bits,            // FillBitMapIndicator, LEDArray: the whole number of v as a mask
    Opacity,         // FillLEDIndicator: v x 255 as the opacity (a level above 1 stays lit)
    RedByte,         // RGBIndicator: opaque red of at least 128 from bits 16..23 of v
    ThreeStep,       // Indicator: frame 2 from 0.95, 1 above 0.48, else 0 (v in single
                     // precision), at most the last frame
    Frame            // Indicator: v in single precision, truncated, is the frame (clamped)
};

// The segments of a FillBitMapIndicator; shared by every bar that names it.
struct SegmentLayout
{
    int count = 0;                 // number of segments
    bool rounded = false;          // pills (corner half the segment height) or rectangles
    int width = 0, height = 0;     // segment size
    int x = 0, y = 0;              // first segment's top-left corner inside the bar
    float step = 0.0f;             // distance between neighbouring segments' origins
    bool horizontal = false;       // segments run to the right, else downwards
    bool forward = false;          // segment k shows bit k, else bit count - 1 - k
    std::uint32_t unlit = 0;       // ARGB of an unlit segment
    List<std::uint32_t> lit;       // ARGB of a lit segment, by bit number (count entries)
};

// The shape and colour of a FillLEDIndicator; shared by every lamp that names it.
struct LampStyle
{
    bool rounded = false;          // corner half the height (a circle when square)
    int width = 0, height = 0;
    std::uint32_t colour = 0;      // ARGB; the alpha byte is replaced by the lamp's opacity
};

// One component of a panel.
struct Item
{
    Kind kind = Kind::Indicator;
    int control = -1;              // bound control number, -1 for none
    const char* name = "";         // the control's name as the parameter set registers it; a
                                   // button's component name
    const char* image = "";        // filmstrip or two-state image ("" for none)
    int frames = 0;                // frame count passed to a filmstrip widget
    int x = 0, y = 0;
    int width = 0, height = 0;     // an explicit size; 0, 0 takes the image's
    int meter = -1;                // meter index handed to a meter or lamp
    Feed feed = Feed::None;
    bool shown = true;             // false: created and bound, never added nor placed
    bool ignoresMouse = false;     // takes no mouse input, neither itself nor its children
    int follows = -1;              // Indicator: the control whose parameter it follows
    int lampOf = -1;               // lamp driven by this switch control ...
    bool litWhenOn = true;         // ... lit while the switch is on (else while it is off)
    bool alwaysOn = false;         // LED lit from the start and never changed
    float opacity = 1.0f;          // component opacity
    int steps = -1;                // ImageButton: the knob control it steps ...
    int stepsWhile = -1;           // ... only while this switch control is on
    int radioGroup = 0;            // SwitchCustom: radio group id, 0 for none
    const SegmentLayout* segments = nullptr;   // FillBitMapIndicator
    const LampStyle* style = nullptr;          // FillLEDIndicator
    List<const char*> leds;        // LEDArray: one image per LED, LED 0 = bit 0
    const char* text = "";         // TextButton text
    std::uint32_t buttonColour = 0;   // TextButton colours, ARGB; 0 keeps the look and feel's
    std::uint32_t textColour = 0;
    const char* tooltip = "";
    const char* page = "";         // TextButton: deployment key of the web page it opens

    constexpr bool isBound() const noexcept { return control >= 0; }

    constexpr Item hidden() const noexcept                { Item i = *this; i.shown = false; return i; }
    constexpr Item ignoringMouse() const noexcept         { Item i = *this; i.ignoresMouse = true; return i; }
    constexpr Item following (int c) const noexcept       { Item i = *this; i.follows = c; return i; }
    constexpr Item fed (Feed f) const noexcept            { Item i = *this; i.feed = f; return i; }
    constexpr Item inRadioGroup (int id) const noexcept   { Item i = *this; i.radioGroup = id; return i; }
    constexpr Item steppingWhile (int c) const noexcept   { Item i = *this; i.stepsWhile = c; return i; }
    constexpr Item withTooltip (const char* t) const noexcept { Item i = *this; i.tooltip = t; return i; }
    constexpr Item withOpacity (float o) const noexcept   { Item i = *this; i.opacity = o; return i; }

    // An explicit size in place of the image's.
    constexpr Item sized (int w, int h) const noexcept
    {
        Item i = *this;
        i.width = w;
        i.height = h;
        return i;
    }

    constexpr Item lampOfSwitch (int c, bool whenOn) const noexcept
    {
        Item i = *this;
        i.lampOf = c;
        i.litWhenOn = whenOn;
        return i;
    }

    constexpr Item litAlways (float componentOpacity) const noexcept
    {
        Item i = *this;
        i.alwaysOn = true;
        i.opacity = componentOpacity;
        return i;
    }

    constexpr Item coloured (std::uint32_t button, std::uint32_t textOff = 0) const noexcept
    {
        Item i = *this;
        i.buttonColour = button;
        i.textColour = textOff;
        return i;
    }
};

//==============================================================================
// Row builders, one per kind, named after the widget they create.

constexpr Item boundItem (Kind kind, int control, const char* name, const char* image, int frames, int x, int y) noexcept
{
    Item i;
    i.kind = kind;
    i.control = control;
    i.name = name;
    i.image = image;
    i.frames = frames;
    i.x = x;
    i.y = y;
    return i;
}

constexpr Item sliderContinuous (int control, const char* name, const char* image, int frames, int x, int y) noexcept
{
    return boundItem (Kind::SliderContinuous, control, name, image, frames, x, y);
}

constexpr Item sliderDiscrete (int control, const char* name, const char* image, int frames, int x, int y) noexcept
{
    return boundItem (Kind::SliderDiscrete, control, name, image, frames, x, y);
}

constexpr Item switchDiscrete (int control, const char* name, const char* image, int frames, int x, int y) noexcept
{
    return boundItem (Kind::SwitchDiscrete, control, name, image, frames, x, y);
}

constexpr Item switchCustom (int control, const char* name, const char* image, int x, int y) noexcept
{
    return boundItem (Kind::SwitchCustom, control, name, image, 2, x, y);
}

// The program's own left/right selector, bound to nothing: a panel-side choice of what it shows.
constexpr Item sideSelector (int x, int y, int width, int height) noexcept
{
    return boundItem (Kind::SwitchCustom, -1, "", "", 2, x, y).sized (width, height);
}

constexpr Item sliderTextBox (int control, const char* name, int x, int y, int width, int height) noexcept
{
    return boundItem (Kind::SliderTextBox, control, name, "", 0, x, y).sized (width, height);
}

// A meter fed from meter index `meter` (a level unless `feed` says otherwise).
constexpr Item indicator (int meter, const char* image, int frames, int x, int y, Feed feed = Feed::Level) noexcept
{
    Item i;
    i.kind = Kind::Indicator;
    i.meter = meter;
    i.image = image;
    i.frames = frames;
    i.x = x;
    i.y = y;
    i.feed = feed;
    return i;
}

// A two-frame Indicator lamp driven by switch `control`: lit while the switch is on (or off).
constexpr Item indicatorLamp (int meter, const char* image, int x, int y, int control, bool litWhenOn = true) noexcept
{
    return indicator (meter, image, 2, x, y, Feed::None).lampOfSwitch (control, litWhenOn);
}

constexpr Item led (const char* image, int x, int y) noexcept
{
    Item i;
    i.kind = Kind::LED;
    i.image = image;
    i.frames = 2;
    i.x = x;
    i.y = y;
    return i;
}

constexpr Item ledArray (int meter, List<const char*> images, int x, int y, int width, int height) noexcept
{
    Item i;
    i.kind = Kind::LEDArray;
    i.meter = meter;
    i.leds = images;
    i.x = x;
    i.y = y;
    i.width = width;
    i.height = height;
    i.feed = Feed::Bits;
    return i;
}

constexpr Item fillBitMapIndicator (int meter, const SegmentLayout& layout, int x, int y) noexcept
{
    Item i;
    i.kind = Kind::FillBitMapIndicator;
    i.meter = meter;
    i.segments = &layout;
    i.x = x;
    i.y = y;
    i.feed = Feed::Bits;
    return i;
}

constexpr Item fillLEDIndicator (int meter, const LampStyle& style, int x, int y) noexcept
{
    Item i;
    i.kind = Kind::FillLEDIndicator;
    i.meter = meter;
    i.style = &style;
    i.x = x;
    i.y = y;
    i.feed = Feed::Opacity;
    return i;
}

constexpr Item rgbIndicator (int meter, int x, int y, int width, int height) noexcept
{
    Item i;
    i.kind = Kind::RGBIndicator;
    i.meter = meter;
    i.x = x;
    i.y = y;
    i.width = width;
    i.height = height;
    i.feed = Feed::RedByte;
    return i;
}

// A push button named `name` that steps control `knob` to its next position (wrapping from the
// last frame to 0).
constexpr Item imageButton (const char* name, const char* image, int x, int y, int knob = -1) noexcept
{
    Item i;
    i.kind = Kind::ImageButton;
    i.name = name;
    i.image = image;
    i.frames = 2;
    i.x = x;
    i.y = y;
    i.steps = knob;
    return i;
}

// A text button of the given size that opens the web page the deployment names under `page`.
constexpr Item textButton (const char* name, const char* text, int x, int y, int width, int height, const char* page) noexcept
{
    Item i;
    i.kind = Kind::TextButton;
    i.name = name;
    i.text = text;
    i.x = x;
    i.y = y;
    i.width = width;
    i.height = height;
    i.page = page;
    return i;
}

//==============================================================================

// A left/right pair that the slot's "Link L/R:" modes couple inside one panel, by control.
struct LinkPair
{
    bool buttons = false;   // a button pair, else a slider pair
    int left = -1, right = -1;
};

constexpr LinkPair sliderPair (int left, int right) noexcept { return { false, left, right }; }
constexpr LinkPair buttonPair (int left, int right) noexcept { return { true, left, right }; }

// A model's whole panel.
struct Table
{
    const char* model = "";
    const char* background = "";   // "<model>/<file>"
    List<Item> items;              // creation order
    List<int> zOrder;              // rows in the order they are added (stacked); empty: the
                                   // creation order of the shown rows
    List<LinkPair> links;          // in-panel pairs in the order they are pushed
    List<int> dualSliders;         // controls a dual-mono slot pairs, in order
    List<int> dualButtons;
    bool metersAtStart = true;     // the constructor shows the Equip's values at once; else
                                   // meters wait for the first refresh
    bool repaintAfterRefresh = true;   // every refresh ends by repainting each meter row whole;
                                       // else a meter repaints only when what it shows changed
    bool withoutParameters = false;    // the parameter set defines no parameters for the model:
                                       // given an empty list, the panel is built with every
                                       // control unbound and inactive (see StandardPanel)
};
} // namespace panels
