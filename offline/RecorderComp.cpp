#include "offline/RecorderComp.h"

#include "core/Session.h"

RecorderComp::RecorderComp (Session& s)
    : session (s)
{
    setSize (1230, 670);
}

RecorderComp::~RecorderComp() = default;

void RecorderComp::update()
{
}
