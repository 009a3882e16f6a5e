#include "editor/WizardComp.h"

#include "core/Session.h"

WizardComp::WizardComp (Session& s, juce::TabbedComponent& t)
    : session (s), tabs (t)
{
    setSize (350, 180);
}

WizardComp::~WizardComp() = default;

void WizardComp::show()
{
}
