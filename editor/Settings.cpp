#include "editor/Settings.h"

#include "core/Session.h"

Settings::Settings (Session& s)
    : session (s)
{
    setSize (1230, 670);
}

Settings::~Settings() = default;
