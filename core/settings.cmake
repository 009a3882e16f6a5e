# The account password lives in the Secret Service, reached through libsecret.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
target_link_libraries(Tessivox PRIVATE PkgConfig::LIBSECRET)
