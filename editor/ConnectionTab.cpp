#include "editor/ConnectionTab.h"

#include "core/Session.h"

ConnectionTab::ConnectionTab (Session& s)
    : session (s)
{
    setSize (1230, 670);
}

ConnectionTab::~ConnectionTab() = default;

void ConnectionTab::updateStatus()
{
}
