#pragma once

#include <string_view>

// Folders of the product below a special folder of the system, and the fixed keys of the
// file store's directory tree. They are compile-time texts: every translation unit sees the
// same characters, and nothing depends on the order in which static objects are built.

inline constexpr char productFolder[] = "Application Support/Quorvane/Tessivox/";
inline constexpr char equipmentImageFolder[] = "Application Support/Quorvane/Tessivox/Images/Equipment/";
inline constexpr char thumbnailFolder[] = "Application Support/Quorvane/Tessivox/Images/Thumbs/";
inline constexpr char serverBackgroundFolder[] = "Application Support/Quorvane/Tessivox/Images/Servers/Backgrounds/";

// The project's stand-in pictures (Equipment/, Thumbs/ and Backgrounds/ below it), which its set-up
// installs for machines without the devices' artwork; used only where no artwork is installed.
inline constexpr char standinImageFolder[] = "Application Support/Quorvane/Tessivox/Images/Stand-in/";

inline constexpr char sourceDirKey[] = "1001";
inline constexpr char recorderDirKey[] = "1002";

namespace constants_detail
{
constexpr bool isProductFolderWith (std::string_view path, std::string_view tail)
{
    constexpr std::string_view product (productFolder);
    return path.size() == product.size() + tail.size()
        && path.substr (0, product.size()) == product
        && path.substr (product.size()) == tail;
}

static_assert (isProductFolderWith (equipmentImageFolder, "Images/Equipment/"));
static_assert (isProductFolderWith (thumbnailFolder, "Images/Thumbs/"));
static_assert (isProductFolderWith (serverBackgroundFolder, "Images/Servers/Backgrounds/"));
static_assert (isProductFolderWith (standinImageFolder, "Images/Stand-in/"));
} // namespace constants_detail
