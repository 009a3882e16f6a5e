#include "editor/ScheduleComp.h"

#include "core/Session.h"

ScheduleComp::ScheduleComp (Session& s)
    : session (s)
{
    setSize (1230, 670);
}

ScheduleComp::~ScheduleComp() = default;
