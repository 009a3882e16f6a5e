/*
 * Pins the link tooltip's length, both ends and lack of line breaks, and checks that the inactive
 * tooltip and the inactive text are one object.
 */
#include "panels/special/tables/Rnd5254Texts.h"

#include <gtest/gtest.h>

TEST (Rnd5254Texts, TooltipsAreWhole)
{
    EXPECT_EQ (rnd5254LinkTooltip.length(), 188);
    EXPECT_TRUE (rnd5254LinkTooltip.startsWith ("This button links the compression threshold"));
    EXPECT_TRUE (rnd5254LinkTooltip.endsWith ("enable this button and robotic linking."));
    EXPECT_FALSE (rnd5254LinkTooltip.containsAnyOf ("\r\n"));

    EXPECT_EQ (rnd5254InactiveText, "Inactive");
    EXPECT_EQ (&rnd5254InactiveTooltip, &rnd5254InactiveText);
}
