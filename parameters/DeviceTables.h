#pragma once

#include <array>
#include <cstddef>

// The device parameter tables: one row per host-automatable parameter, in the order the
// processor creates them. The tables are plain constant data; AudioParameter turns each row
// into a parameter object.
namespace tessivox::parameters
{
enum class ControlKind
{
    Int,          // whole numbers from minimum to maximum
    Float,        // floats from minimum to maximum on a grid of 0.01
    SteppedFloat  // floats from minimum to maximum on a grid of `step`
};

struct DeviceParamRow
{
    const char* instanceId;   // device instance the control belongs to, e.g. "RND_MBP_3"
    const char* namePrefix;   // usually the instance id; three instances use a shorter one
    const char* controlName;  // exactly as the device reports it, trailing blanks included
    ControlKind kind;
    float minimum;
    float maximum;
    float defaultValue;
    float step;               // 1 for Int, 0.01 for Float
};

struct DeviceTable
{
    const DeviceParamRow* rows;
    std::size_t size;

    const DeviceParamRow* begin() const noexcept { return rows; }
    const DeviceParamRow* end() const noexcept   { return rows + size; }
};

// Each returns one group of consecutive device instances (defined in DeviceTable<n>.cpp).
DeviceTable deviceTable1() noexcept;
DeviceTable deviceTable2() noexcept;
DeviceTable deviceTable3() noexcept;
DeviceTable deviceTable4() noexcept;
DeviceTable deviceTable5() noexcept;
DeviceTable deviceTable6() noexcept;
DeviceTable deviceTable7() noexcept;
DeviceTable deviceTable8() noexcept;

// All groups in creation order; their concatenation is the processor's parameter list.
inline std::array<DeviceTable, 8> allDeviceTables() noexcept
{
    return { deviceTable1(), deviceTable2(), deviceTable3(), deviceTable4(),
             deviceTable5(), deviceTable6(), deviceTable7(), deviceTable8() };
}
} // namespace tessivox::parameters
