# Folders, deployment settings, log file, presets, user settings and the credential store.
target_sources(Tessivox PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Folders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DeploymentSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TimestampLogger.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PresetStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CredentialStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserSettings.cpp)

# The account password lives in the Secret Service, reached through libsecret.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
target_link_libraries(Tessivox PRIVATE PkgConfig::LIBSECRET)
