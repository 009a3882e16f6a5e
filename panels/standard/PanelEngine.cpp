/*
 * Turns a constant table of rows into a working device panel: it builds the widgets, binds them to
 * parameters, places them, feeds them meter readings and reacts to their buttons. The constructor
 * creates the row components first, then derives short lists of meters, lamps, steppers and pages
 * from them. Later refreshes and clicks walk those lists instead of searching the table's rows.
 * The lists hold plain pointers to components owned by the rows, so a component must not be
 * replaced or removed while the panel lives. Layout works from the table itself, row by row.
 */
#include "panels/standard/PanelEngine.h"

#include "core/Session.h"
#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/MeterValues.h"
#include "core/WebPages.h"

#include <algorithm>
#include <stdexcept>

using panels::Feed;
using panels::Kind;

namespace
{
// True when a row of this kind can show what the feed gives.
bool feedFits (Feed feed, Kind kind) noexcept
{
    // The answer decides which rows reach feed(), which casts without checking. A kind added to a
    // case here therefore needs matching code in feed(), or the cast there would go to the wrong
    // class.
    switch (feed)
    {
        case Feed::None:          return true;
        case Feed::Level:
        case Feed::HighestBit:
        case Feed::HighestBitBar:
        case Feed::Bit0:
        case Feed::ThreeStep:
        case Feed::Frame:         return kind == Kind::Indicator;
        case Feed::Bits:          return kind == Kind::FillBitMapIndicator || kind == Kind::LEDArray;
        case Feed::Opacity:       return kind == Kind::FillLEDIndicator;
        case Feed::RedByte:       return kind == Kind::RGBIndicator;
    }

    return false;
}

// 1 + the number of the highest set bit among bits 0 .. numBits - 1 of the mask, 0 when none is.
int highestSetBit (std::uint32_t mask, int numBits) noexcept
{
    // The limit of 32 keeps the shift within the width of the mask, as a shift by 32 or more is
    // undefined. For example, mask 0b0101 with four bits returns 3 for bit 2, while with two bits
    // it sees only bit 0 and returns 1.
    for (int bit = juce::jmin (numBits, 32) - 1; bit >= 0; --bit)
        if (((mask >> bit) & 1u) != 0)
            return bit + 1;

    return 0;
}

std::unique_ptr<juce::ImageButton> makeImageButton (const panels::Item& item)
{
    auto button = std::make_unique<juce::ImageButton> (item.name);
    const auto image = images::loadEquipmentImage (item.image);

    // Without a valid picture the button is still returned, so its row exists, but it has no
    // images and no size of its own.
    if (image.isValid())
    {
        const auto half = image.getHeight() / 2;
        const auto normal = image.getClippedImage ({ 0, 0, image.getWidth(), half });
        const auto pressed = image.getClippedImage ({ 0, half, image.getWidth(), half });
        // The first argument sizes the button to the normal picture, and resized() reads that size
        // back later. The empty second image makes JUCE show the normal one on hover, and the
        // final threshold of 0 leaves transparent parts clickable.
        button->setImages (true, false, true,
                           normal, 1.0f, {},
                           {}, 1.0f, {},
                           pressed, 1.0f, {},
                           0.0f);
    }

    return button;
}

std::unique_ptr<juce::TextButton> makeTextButton (const panels::Item& item)
{
    auto button = std::make_unique<juce::TextButton> (item.name);
    button->setButtonText (item.text);

    // Zero stands for "no colour given" and leaves the look-and-feel's default in place. The text
    // colour below follows the same rule.
    if (item.buttonColour != 0)
        button->setColour (juce::TextButton::buttonColourId, juce::Colour ((juce::uint32) item.buttonColour));

    if (item.textColour != 0)
        button->setColour (juce::TextButton::textColourOffId, juce::Colour ((juce::uint32) item.textColour));

    return button;
}
} // namespace

//==============================================================================
StandardPanel::Rows::~Rows()
{
    // A vector does not promise the order in which it destroys its elements, so they are popped
    // from the back one at a time.
    while (! components.empty())
        components.pop_back();
}

StandardPanel::StandardPanel (Session& s, EquipPtr e, const ParameterList* list, const panels::Table& t)
    : EquipComp (s, std::move (e), t.background),
      table (t)
{
    // Gives the reference below something lasting to bind to when the caller passes null, so the
    // rest of the constructor handles one case, an empty list.
    static const ParameterList none;
    const auto& entries = list != nullptr ? *list : none;

    // createRow indexes the list without checks of its own and relies on this call having passed.
    checkParameters (table, &entries);
    // Both conditions are needed: a table marked as having no parameters still binds normally when
    // it is given a list that has entries.
    unbound = table.withoutParameters && entries.empty();

    rows.components.reserve (table.items.size);

    for (const auto& item : table.items)
    {
        rows.components.push_back (createRow (item, entries));

        if (item.isBound())
        {
            // The vector grows to the highest control number met so far, and gaps stay null. If
            // the first bound row has control 4, the size becomes 5 and slots 0 to 3 are empty
            // until their rows come.
            if ((size_t) item.control >= controlWidgets.size())
                controlWidgets.resize ((size_t) item.control + 1, nullptr);

            // The first row bound to a control keeps the slot. Links, lamps and steppers look
            // widgets up here, so a second widget on the same control is not found by them.
            if (controlWidgets[(size_t) item.control] == nullptr)
                controlWidgets[(size_t) item.control] = rows.components.back().get();
        }
    }

    // The order matters from here on: indexRows fills the lists that showPresentState and
    // listenToRowButtons walk, and it needs the control lookup completed by the loop above.
    addRows();
    indexRows();
    showPresentState();
    groupRadioButtons();
    pushLinkPairs();
    listenToRowButtons();
}

StandardPanel::~StandardPanel()
{
    // The rows are members, so they still exist while this body runs, and the listed pointers are
    // valid.
    for (auto* button : listenedButtons)
        button->removeListener (this);

    // Done here rather than left to the base destructor, because the linked widgets belong to this
    // class and are already gone when the base is destroyed.
    removeLinkListeners();
}

void StandardPanel::checkParameters (const panels::Table& panelTable, const ParameterList* list)
{
    const auto size = list != nullptr ? list->size() : 0;

    if (panelTable.withoutParameters && size == 0)
        return;

    // A negative number means the row uses no parameter in that role. Otherwise the entry must
    // both exist and be non-null: a list of 8 serves controls 0 to 7, and control 8 throws.
    const auto check = [&] (int control)
    {
        if (control < 0)
            return;

        if ((size_t) control >= size || (*list)[(size_t) control] == nullptr)
            throw std::out_of_range ((juce::String (panelTable.model) + ": the device has no parameter for control "
                                      + juce::String (control)).toStdString());
    };

    for (const auto& item : panelTable.items)
    {
        check (item.control);
        check (item.follows);
    }
}

//==============================================================================
std::unique_ptr<juce::Component> StandardPanel::createRow (const panels::Item& item, const ParameterList& entries)
{
    auto& state = getParameterState();

    // No parameter ID leaves a widget unbound and disabled.
    const auto paramId = [&] (int control) { return unbound ? juce::String() : entries[(size_t) control]->paramID; };

    switch (item.kind)
    {
        case Kind::SliderContinuous:
            return std::make_unique<SliderContinuous> (state, paramId (item.control), item.image, item.frames);

        case Kind::SliderDiscrete:
            return std::make_unique<SliderDiscrete> (state, paramId (item.control), item.image, item.frames);

        case Kind::SwitchDiscrete:
            return std::make_unique<SwitchDiscrete> (state, paramId (item.control), item.image, item.frames);

        case Kind::SwitchCustom:
            // An unbound switch is built before paramId is called, since that lookup needs a real
            // control number to index the list.
            if (! item.isBound())
                return std::make_unique<SwitchCustom>();

            return std::make_unique<SwitchCustom> (state, paramId (item.control), item.image);

        case Kind::SliderTextBox:
            return std::make_unique<SliderTextBox> (state, paramId (item.control));

        case Kind::Indicator:
            // Null is passed when the row follows nothing, and also when the panel is unbound,
            // because the list is empty then and must not be indexed.
            return std::make_unique<Indicator> (item.meter, item.image, item.frames,
                                                item.follows >= 0 && ! unbound ? entries[(size_t) item.follows] : nullptr);

        case Kind::LED:
            return std::make_unique<LED> (item.image);

        case Kind::LEDArray:
        {
            juce::StringArray names;

            for (auto* name : item.leds)
                names.add (name);

            return std::make_unique<LEDArray> (item.meter, names);
        }

        case Kind::FillBitMapIndicator:
            jassert (item.segments != nullptr);
            return std::make_unique<FillBitMapIndicator> (item.meter, layoutFor (*item.segments));

        case Kind::FillLEDIndicator:
            jassert (item.style != nullptr);
            return std::make_unique<FillLEDIndicator> (item.meter, styleFor (*item.style));

        case Kind::RGBIndicator:
            return std::make_unique<RGBIndicator> (item.meter, item.width, item.height);

        case Kind::ImageButton:
            return makeImageButton (item);

        case Kind::TextButton:
            return makeTextButton (item);
    }

    // Reached only by a kind the switch does not list. The plain component keeps one entry per
    // table row, which other methods need because they use the same index for both.
    jassertfalse;
    return std::make_unique<juce::Component>();
}

// Converts a table layout once and shares the result between rows that point to the same source,
// compared by address rather than by content. Each layout is a separate heap object, so references
// handed out earlier stay valid when the vector grows. The two vectors run in parallel and must be
// extended together.
const FillBitMapLayout& StandardPanel::layoutFor (const panels::SegmentLayout& source)
{
    for (size_t i = 0; i < layoutSources.size(); ++i)
        if (layoutSources[i] == &source)
            return *layouts[i];

    auto layout = std::make_unique<FillBitMapLayout>();
    layout->count = source.count;
    layout->round = source.rounded;
    layout->width = source.width;
    layout->height = source.height;
    layout->x = source.x;
    layout->y = source.y;
    layout->step = source.step;
    layout->horizontal = source.horizontal;
    layout->forward = source.forward;
    layout->offColour = source.unlit;
    // The resize that follows evens out the length: 3 colours for 5 segments repeat the third for
    // the last two, and 5 colours for 3 segments lose the last two. With no colours listed, the
    // value 0 is used.
    layout->onColours.assign (source.lit.begin(), source.lit.end());

    // Every segment has a colour, whatever the table lists.
    layout->onColours.resize ((size_t) juce::jmax (0, source.count), source.lit.empty() ? 0u : source.lit[source.lit.size - 1]);

    layouts.push_back (std::move (layout));
    layoutSources.push_back (&source);
    return *layouts.back();
}

// Works as layoutFor does: one converted copy per source address, with a reference that outlives
// growth of the vector.
const FillLEDStyle& StandardPanel::styleFor (const panels::LampStyle& source)
{
    for (size_t i = 0; i < styleSources.size(); ++i)
        if (styleSources[i] == &source)
            return *styles[i];

    auto style = std::make_unique<FillLEDStyle>();
    style->round = source.rounded;
    style->width = source.width;
    style->height = source.height;
    style->colour = source.colour;

    styles.push_back (std::move (style));
    styleSources.push_back (&source);
    return *styles.back();
}

void StandardPanel::addRows()
{
    for (size_t row = 0; row < table.items.size; ++row)
    {
        const auto& item = table.items[row];
        auto& component = *rows.components[row];

        // The second argument covers child components as well, so clicks pass through to whatever
        // lies underneath.
        if (item.ignoresMouse)
            component.setInterceptsMouseClicks (false, false);

        if (item.opacity != 1.0f)
            component.setAlpha (item.opacity);

        // The first character is read directly, so a row without a tooltip needs an empty string,
        // not null. A component that cannot hold a tooltip ignores the text.
        if (*item.tooltip != 0)
            if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&component))
                client->setTooltip (juce::String::fromUTF8 (item.tooltip));
    }

    // Each component is added in front of those before it, so the order of calls is the stacking
    // order from back to front.
    const auto add = [this] (size_t row) { addAndMakeVisible (*rows.components[row]); };

    // Without a stacking list, the rows marked as shown are added in creation order. With one, the
    // list alone decides both membership and order: { 2, 0 } puts row 2 at the back and row 0
    // above it, and this method leaves row 1 out whatever its shown flag says.
    if (table.zOrder.empty())
    {
        for (size_t row = 0; row < table.items.size; ++row)
            if (table.items[row].shown)
                add (row);
    }
    else
    {
        for (auto row : table.zOrder)
            if (row >= 0 && (size_t) row < table.items.size)
                add ((size_t) row);
    }
}

void StandardPanel::indexRows()
{
    // The meter rows, lamps, knob steppers and web pages, in creation order.
    for (size_t row = 0; row < table.items.size; ++row)
    {
        const auto& item = table.items[row];
        auto* component = rows.components[row].get();

        // A row that cannot do what the table asks is left alone (and is a fault of the table).
        if (item.feed != Feed::None && item.meter >= 0)
        {
            jassert (feedFits (item.feed, item.kind));

            // The assertion reports a mismatch in debug builds only. This test drops the row in
            // release builds too, which keeps the unchecked casts in feed() valid.
            if (feedFits (item.feed, item.kind))
                fedRows.push_back ({ item.feed, item.kind, item.meter, component });
        }

        if (item.lampOf >= 0)
        {
            // The lamp names its switch by control number, not by row. The cast gives null when
            // that control is missing or its widget is not a button, and the lamp is then left
            // unlinked.
            auto* sw = dynamic_cast<juce::Button*> (getControlWidget (item.lampOf));
            jassert (sw != nullptr && (item.kind == Kind::LED || item.kind == Kind::Indicator));

            if (sw != nullptr)
                lamps.push_back ({ sw, component, item.kind, item.litWhenOn });
        }

        if (item.kind == Kind::ImageButton && item.steps >= 0)
        {
            // The frame count is stored now so that a click needs no second cast. The enabler
            // comes out null when stepsWhile names no button, and buttonClicked then steps the
            // knob without a condition.
            auto* knob = dynamic_cast<SliderCustom*> (getControlWidget (item.steps));
            jassert (knob != nullptr);

            if (knob != nullptr)
                steppers.push_back ({ static_cast<juce::Button*> (component), knob, knob->getNumFrames(),
                                      dynamic_cast<juce::Button*> (getControlWidget (item.stepsWhile)) });
        }

        // The address is worked out once, from the deployment as it stands during construction,
        // and clicks reuse the stored result.
        if (item.kind == Kind::TextButton && *item.page != 0)
            pages.push_back ({ static_cast<juce::Button*> (component),
                               webpages::pageFor (getSession().getDeployment(), item.page) });
    }
}

void StandardPanel::showPresentState()
{
    if (table.metersAtStart)
        for (const auto& row : fedRows)
            if (row.feed != Feed::Opacity)   // level lamps stay dark until the first refresh
                feed (row);

    // The panel does not listen to the switches yet, so each lamp is set from its switch directly
    // instead of waiting for a click.
    for (const auto& lamp : lamps)
        showLamp (lamp);

    for (size_t row = 0; row < table.items.size; ++row)
        if (table.items[row].alwaysOn)
            if (auto* led = dynamic_cast<LED*> (rows.components[row].get()))
                led->setState (true);
}

void StandardPanel::groupRadioButtons()
{
    // Giving a group its id leaves only the last switch that is on (in creation order) on; the
    // others are switched off with notification, so their parameters follow.
    for (size_t row = 0; row < table.items.size; ++row)
        if (table.items[row].radioGroup != 0)
            if (auto* button = dynamic_cast<juce::Button*> (rows.components[row].get()))
                button->setRadioGroupId (table.items[row].radioGroup, juce::sendNotificationSync);
}

void StandardPanel::pushLinkPairs()
{
    // Leaving here also skips addLinkListeners, so a table without pairs attaches no link
    // listeners from this method.
    if (table.links.empty())
        return;

    for (const auto& pair : table.links)
    {
        if (pair.buttons)
        {
            auto* left = dynamic_cast<juce::Button*> (getControlWidget (pair.left));
            auto* right = dynamic_cast<juce::Button*> (getControlWidget (pair.right));
            jassert (left != nullptr && right != nullptr);

            // A pair is stored only when both halves were found, so the link lists hold no null
            // pointers.
            if (left != nullptr && right != nullptr)
                buttonLinks.push_back ({ left, right, false });
        }
        else
        {
            auto* left = dynamic_cast<juce::Slider*> (getControlWidget (pair.left));
            auto* right = dynamic_cast<juce::Slider*> (getControlWidget (pair.right));
            jassert (left != nullptr && right != nullptr);

            if (left != nullptr && right != nullptr)
                sliderLinks.push_back ({ left, right, 0.0f });
        }
    }

    // Called once, after the loop, so that both lists are complete when the listeners are
    // attached.
    addLinkListeners();
}

void StandardPanel::listenToRowButtons()
{
    // One switch may drive several lamps, and a button may appear in more than one list. The
    // search keeps a single entry for each, so the destructor removes the panel once per button.
    const auto listen = [this] (juce::Button* button)
    {
        if (std::find (listenedButtons.begin(), listenedButtons.end(), button) == listenedButtons.end())
        {
            button->addListener (this);
            listenedButtons.push_back (button);
        }
    };

    for (const auto& lamp : lamps)
        listen (lamp.sw);

    // Only the push button is listened to here, not its enabler, whose state is read at the moment
    // of the click.
    for (const auto& stepper : steppers)
        listen (stepper.button);

    for (const auto& page : pages)
        listen (page.button);
}

//==============================================================================
juce::Component* StandardPanel::getRowComponent (int row) const noexcept
{
    return row >= 0 && (size_t) row < rows.components.size() ? rows.components[(size_t) row].get() : nullptr;
}

// Negative and too large numbers give null, which lets callers pass an unset number from the table
// without testing it first.
juce::Component* StandardPanel::getControlWidget (int control) const noexcept
{
    return control >= 0 && (size_t) control < controlWidgets.size() ? controlWidgets[(size_t) control] : nullptr;
}

int StandardPanel::findRow (const juce::Component* component) const noexcept
{
    for (size_t row = 0; row < rows.components.size(); ++row)
        if (rows.components[row].get() == component)
            return (int) row;

    return -1;
}

juce::URL StandardPanel::getRowPage (int row) const
{
    // A row outside the table yields a null component, which matches no stored button, so the
    // result is the empty address.
    for (const auto& page : pages)
        if (page.button == getRowComponent (row))
            return page.address;

    return {};
}

// The caller must know that the first widget bound to this control is a slider: the result is a
// reference, so there is no way to report a miss, and the assertion speaks up only in debug
// builds.
juce::Slider& StandardPanel::sliderOf (int control) const
{
    auto* slider = dynamic_cast<juce::Slider*> (getControlWidget (control));
    jassert (slider != nullptr);
    return *slider;
}

juce::Button& StandardPanel::buttonOf (int control) const
{
    auto* button = dynamic_cast<juce::Button*> (getControlWidget (control));
    jassert (button != nullptr);
    return *button;
}

//==============================================================================
void StandardPanel::resized()
{
    for (size_t row = 0; row < table.items.size; ++row)
    {
        const auto& item = table.items[row];

        // A hidden row keeps whatever bounds it had, so code that shows one later has to place it
        // itself.
        if (! item.shown)
            continue;

        auto& component = *rows.components[row];
        auto width = 0, height = 0;

        switch (item.kind)
        {
            case Kind::SliderContinuous:
            case Kind::SliderDiscrete:
            case Kind::SwitchDiscrete:
            {
                // Three kinds share this cast because their size comes from the common
                // SliderCustom base. The casts in this switch rely on createRow having chosen the
                // class from the same item.kind.
                const auto& knob = static_cast<const SliderCustom&> (component);
                width = knob.getFrameWidth();
                height = knob.getFrameHeight();
                break;
            }

            case Kind::SwitchCustom:
            {
                const auto& sw = static_cast<const SwitchCustom&> (component);
                width = sw.getStateWidth();
                height = sw.getStateHeight();
                break;
            }

            case Kind::Indicator:
            {
                const auto& meter = static_cast<const Indicator&> (component);
                width = meter.getFrameWidth();
                height = meter.getFrameHeight();
                break;
            }

            case Kind::LED:
            {
                const auto& lamp = static_cast<const LED&> (component);
                width = lamp.getNaturalWidth();
                height = lamp.getNaturalHeight();
                break;
            }

            case Kind::FillBitMapIndicator:
            {
                const auto natural = static_cast<const FillBitMapIndicator&> (component).getNaturalBounds();
                width = natural.getWidth();
                height = natural.getHeight();
                break;
            }

            case Kind::FillLEDIndicator:
                width = item.style != nullptr ? item.style->width : 0;
                height = item.style != nullptr ? item.style->height : 0;
                break;

            case Kind::ImageButton:
                // Sized to its picture when its images were set.
                width = component.getWidth();
                height = component.getHeight();
                break;

            // These kinds get no natural size here, so they end up 0 by 0 unless the table gives
            // them one.
            case Kind::LEDArray:
            case Kind::RGBIndicator:
            case Kind::TextButton:
            case Kind::SliderTextBox:
                break;
        }

        // One positive value is enough to replace both natural sizes, so a table row must give the
        // two together: a width of 40 with a height of 0 results in 40 by 0.
        if (item.width > 0 || item.height > 0)
        {
            width = item.width;
            height = item.height;
        }

        component.setBounds (item.x, item.y, width, height);
    }
}

void StandardPanel::refreshMeters()
{
    for (const auto& row : fedRows)
        feed (row);

    // A separate pass, so the repaints are requested after the last widget has its new value.
    if (table.repaintAfterRefresh)
        for (const auto& row : fedRows)
            row.component->repaint();
}

void StandardPanel::feed (const FedRow& row)
{
    // The raw reading is a double, and each case below converts it in its own way. The unchecked
    // casts rest on feedFits, which indexRows applied before adding the row.
    const auto value = meterValue (row.meter);

    switch (row.feed)
    {
        case Feed::Level:
            static_cast<Indicator*> (row.component)->setValue (meters::toUnit (value));
            break;

        case Feed::HighestBit:
        {
            auto& meter = *static_cast<Indicator*> (row.component);
            // Frame 0 stands for no bit set, which leaves one bit fewer than there are frames.
            // With 9 frames, bits 0 to 7 count, and a mask of 0x14 has bit 4 as its highest and
            // shows frame 5.
            meter.setFrame (highestSetBit (meters::toMask (value), meter.getNumFrames() - 1));
            break;
        }

        case Feed::HighestBitBar:
        {
            auto& meter = *static_cast<Indicator*> (row.component);
            const auto segments = meter.getNumFrames();
            // Here the number of frames is also the number of bits, and the result is a fraction
            // of the full scale. With 10 frames and bit 4 as the highest, the value is 5 / 10 =
            // 0.5.
            meter.setValue ((float) highestSetBit (meters::toMask (value), segments) / (float) segments);
            break;
        }

        case Feed::Bit0:
            // Only the lowest bit counts: a mask of 3 gives 1.0 and a mask of 2 gives 0.0.
            static_cast<Indicator*> (row.component)->setValue ((meters::toMask (value) & 1u) != 0 ? 1.0f : 0.0f);
            break;

        case Feed::Bits:
            // Two unrelated widget classes accept this feed, so the stored kind picks the cast.
            if (row.kind == Kind::LEDArray)
                static_cast<LEDArray*> (row.component)->setBitsFromMeter (value);
            else
                static_cast<FillBitMapIndicator*> (row.component)->setBitsFromMeter (value);
            break;

        case Feed::Opacity:
            static_cast<FillLEDIndicator*> (row.component)->setLevelFromMeter (value);
            row.component->repaint();
            break;

        case Feed::RedByte:
        {
            // Takes bits 16 to 23 as the red part and raises it to at least 128, so the lamp stays
            // visibly red at low readings. A mask of 0x400000 holds 64 and becomes 0xFF800000,
            // while 0xC80000 holds 200 and becomes 0xFFC80000.
            const auto red = (meters::toMask ((double) meters::toSingle (value)) >> 16) & 0xFFu;
            static_cast<RGBIndicator*> (row.component)->setLampColour (0xFF000000u | (juce::jmax (red, 128u) << 16));
            row.component->repaint();
            break;
        }

        case Feed::ThreeStep:
        {
            // Compared in double precision after the reading was taken as a float: 0.95 itself
            // lies just below 0.95 then and shows the middle step.
            const auto level = (double) meters::toSingle (value);
            // The upper limit is inclusive and the lower one is not. A reading of 1.0 shows frame
            // 2, 0.5 shows frame 1 and 0.3 shows frame 0.
            static_cast<Indicator*> (row.component)->setFrame (level >= 0.95 ? 2 : (level > 0.48 ? 1 : 0));
            break;
        }

        case Feed::Frame:
            // The reading is the frame number itself, not a fraction of the scale as in the Level
            // case.
            static_cast<Indicator*> (row.component)->setFrame (meters::toInt ((double) meters::toSingle (value)));
            break;

        case Feed::None:
            break;
    }
}

//==============================================================================
std::vector<juce::Slider*> StandardPanel::getLinkSliders()
{
    std::vector<juce::Slider*> list;

    // Keeps the table's order but leaves out a control that has no slider, so the result can be
    // shorter than the table's list and positions may shift.
    for (auto control : table.dualSliders)
        if (auto* slider = dynamic_cast<juce::Slider*> (getControlWidget (control)))
            list.push_back (slider);

    return list;
}

std::vector<juce::Button*> StandardPanel::getLinkButtons()
{
    std::vector<juce::Button*> list;

    for (auto control : table.dualButtons)
        if (auto* button = dynamic_cast<juce::Button*> (getControlWidget (control)))
            list.push_back (button);

    return list;
}

void StandardPanel::buttonClicked (juce::Button* button)
{
    // The loop runs on after a match because one switch can light several lamps.
    for (const auto& lamp : lamps)
        if (lamp.sw == button)
            showLamp (lamp);

    // A disabled stepper ignores the click altogether. The enabler is asked now, so a change to
    // its state takes effect at the next click without extra bookkeeping.
    for (const auto& stepper : steppers)
        if (stepper.button == button && (stepper.enabler == nullptr || stepper.enabler->getToggleState()))
            stepKnob (*stepper.knob, stepper.numFrames);

    for (const auto& page : pages)
        if (page.button == button)
            openPage (page.address);

    // Reached for the buttons handled above as well, since a lamp's switch can also be half of a
    // linked pair.
    EquipComp::buttonClicked (button);
}

void StandardPanel::showLamp (const Lamp& lamp)
{
    // Comparing the two flags covers both polarities: with litWhenOn false, the lamp is lit while
    // the switch is off.
    const bool lit = lamp.sw->getToggleState() == lamp.litWhenOn;

    if (lamp.kind == Kind::LED)
    {
        static_cast<LED*> (lamp.lamp)->setState (lit);
    }
    else if (lamp.kind == Kind::Indicator)
    {
        // An indicator used as a lamp has no on/off state, so the two ends of its range stand for
        // lit and dark.
        static_cast<Indicator*> (lamp.lamp)->setValue (lit ? 1.0f : 0.0f);
        lamp.lamp->repaint();
    }
}

void StandardPanel::stepKnob (juce::Slider& knob, int numFrames)
{
    // From the last frame, or from beyond it (a value the frames cannot show), back to 0.
    const auto value = knob.getValue();
    // With 5 frames, a value of 3 goes to 4, while 4 and 6 both go to 0. The synchronous
    // notification means listeners have run before this call returns.
    knob.setValue (value >= (double) (numFrames - 1) ? 0.0 : value + 1.0, juce::sendNotificationSync);
}

// A button whose page gave an empty address can still be clicked, but nothing is opened.
void StandardPanel::openPage (const juce::URL& address) const
{
    // A failed or refused launch is not reported.
    if (! address.isEmpty())
        webpages::open (address);
}
