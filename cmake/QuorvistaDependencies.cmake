# Every dependency comes from Debian's packages (scripts/setup.sh installs them).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
if(QUORVISTA_BUILD_GUI)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets Svg DBus Network Test)
endif()
set(CMAKE_AUTOMOC ON)

find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
# The desktop's Secret Service (GNOME Keyring, KWallet) for the key store.
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)

if(QUORVISTA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # Widget tests drive real keys and mouse clicks (qt6-base-dev ships it).
  if(QUORVISTA_BUILD_GUI)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  endif()
endif()
if(QUORVISTA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
