#pragma once

#include "panels/framework/EquipComp.h"
#include "panels/standard/PanelTable.h"

#include <memory>
#include <vector>

class Session;
struct FillBitMapLayout;
struct FillLEDStyle;

// A standard device panel built from its model's table (PanelTable.h). Every standard panel
// class is this engine handed its table; a model with rules of its own derives from it and adds
// only those rules.
//
// Construction, in this order:
//   1. the EquipComp base (the ControlMgr, which listens to the device's parameters, the
//      background picture, link mode None);
//   2. the parameter list is checked: when it lacks an entry that a row binds or follows, the
//      constructor throws std::out_of_range before any widget exists, so a failed panel leaves
//      no widget, listener or notice behind. The one exception is a model the parameter set
//      has no parameters for (Table::withoutParameters) handed an empty list: its controls are
//      built unbound, so the device still shows its front, its meters and its buttons, and its
//      knobs and switches draw at half opacity, take no mouse input and change nothing;
//   3. the segment layouts and lamp styles the table names;
//   4. every row in creation order: control i's widget with entry i's parameter ID, meters,
//      lamps and push buttons;
//   5. the shown rows are added in the table's stacking order;
//   6. the present state: meters from the Equip (unless the table says they wait for the first
//      refresh), lamps from their switches;
//   7. radio groups;
//   8. the left/right link pairs, then EquipComp::addLinkListeners;
//   9. the panel listens to the lamp switches and push buttons.
// Destruction removes the panel from every widget it listens to, then destroys the rows in
// reverse creation order, then the base.
//
// Everything here runs on the message thread.
class StandardPanel : public EquipComp
{
public:
    // Builds the panel of `table` for the device `equip`, binding control i to entry i of
    // `params` (the device instance's list; null counts as empty). Throws std::out_of_range when
    // the list is too short for the table (an empty list for a model without parameters is not).
    StandardPanel (Session& session, EquipPtr equip, const ParameterList* params, const panels::Table& table);
    ~StandardPanel() override;

    // Places every shown row at its table position with its natural (or explicit) size.
    void resized() override;

    // Feeds every meter row from the Equip's meter values, then repaints them. Allocates nothing.
    void refreshMeters() override;

    // The table's dual-mono lists, as new vectors.
    std::vector<juce::Slider*> getLinkSliders() override;
    std::vector<juce::Button*> getLinkButtons() override;

    // Lamp rules, knob steps and web pages, then EquipComp's link handling.
    void buttonClicked (juce::Button* button) override;

    const panels::Table& getTable() const noexcept { return table; }

    // The component built from row `row` of the table (creation order); null outside.
    juce::Component* getRowComponent (int row) const noexcept;

    // The first widget bound to `control`; null when none is.
    juce::Component* getControlWidget (int control) const noexcept;

    // The web page a row's text button opens; empty when the deployment names no usable address.
    juce::URL getRowPage (int row) const;

    // The first row whose component is `component`, or -1.
    int findRow (const juce::Component* component) const noexcept;

    // Throws std::out_of_range when `params` lacks an entry a row of `table` binds or follows,
    // unless the model has no parameters and the list is empty.
    static void checkParameters (const panels::Table& table, const ParameterList* params);

    // True when the panel was built without parameters: its controls are unbound and inactive.
    bool hasUnboundControls() const noexcept { return unbound; }

protected:
    // The component of row `row` as the widget class it was built as.
    template <typename Widget>
    Widget& rowAs (int row) const
    {
        auto* widget = dynamic_cast<Widget*> (getRowComponent (row));
        jassert (widget != nullptr);
        return *widget;
    }

    juce::Slider& sliderOf (int control) const;
    juce::Button& buttonOf (int control) const;

    // The Equip's meter value at `meterIndex`, 0 outside the values.
    double meterValue (int meterIndex) const noexcept { return getMeterValue (meterIndex); }

    // Steps a knob as a push button does: to 0 from its last frame (or beyond), else one up;
    // its parameter follows.
    static void stepKnob (juce::Slider& knob, int numFrames);

private:
    struct FedRow
    {
        panels::Feed feed;
        panels::Kind kind;
        int meter;
        juce::Component* component;
    };

    struct Lamp
    {
        juce::Button* sw;
        juce::Component* lamp;
        panels::Kind kind;
        bool litWhenOn;
    };

    struct Stepper
    {
        juce::Button* button;
        juce::Slider* knob;
        int numFrames;
        juce::Button* enabler;   // null: always
    };

    struct Page
    {
        juce::Button* button;
        juce::URL address;
    };

    // Owns the rows and destroys them last-built first.
    struct Rows
    {
        ~Rows();
        std::vector<std::unique_ptr<juce::Component>> components;
    };

    std::unique_ptr<juce::Component> createRow (const panels::Item& item, const ParameterList& entries);
    const FillBitMapLayout& layoutFor (const panels::SegmentLayout& source);
    const FillLEDStyle& styleFor (const panels::LampStyle& source);
    void addRows();
    void indexRows();
    void showPresentState();
    void groupRadioButtons();
    void pushLinkPairs();
    void listenToRowButtons();
    void feed (const FedRow& row);
    static void showLamp (const Lamp& lamp);
    void openPage (const juce::URL& address) const;

    const panels::Table& table;
    bool unbound = false;
    std::vector<std::unique_ptr<FillBitMapLayout>> layouts;   // before the rows that draw from them
    std::vector<const panels::SegmentLayout*> layoutSources;
    std::vector<std::unique_ptr<FillLEDStyle>> styles;
    std::vector<const panels::LampStyle*> styleSources;
    Rows rows;
    std::vector<juce::Component*> controlWidgets;   // by control number, first widget bound to it
    std::vector<FedRow> fedRows;
    std::vector<Lamp> lamps;
    std::vector<Stepper> steppers;
    std::vector<Page> pages;
    std::vector<juce::Button*> listenedButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardPanel)
};

// The class of a model whose panel is its table alone: its constructor hands the engine the
// model's table (in <MODEL_ID>.cpp).
#define TESSIVOX_STANDARD_PANEL(ModelId)                                           \
    class ModelId : public StandardPanel                                           \
    {                                                                              \
    public:                                                                        \
        ModelId (Session& session, EquipPtr equip, const ParameterList* params);  \
    };
