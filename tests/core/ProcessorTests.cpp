#include <gtest/gtest.h>

#include "core/MainProcessor.h"

TEST (MainProcessor, HasItsName)
{
    MainProcessor processor;
    EXPECT_EQ (processor.getName(), "Tessivox");
}
