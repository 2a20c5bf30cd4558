# How the program's own code is compiled and linked beyond the warnings.
#
# Release builds (every type but Debug) are hardened the way Debian builds its
# packages: stack protector on functions with local arrays, checked libc calls
# (_FORTIFY_SOURCE, which needs an optimised build), relocations read-only
# after start (full RELRO with immediate binding), and a format string that is
# not a literal is an error. The compiler makes position-independent
# executables by itself.
#
# QUORVISTA_SANITIZE builds with sanitizers instead: "address;undefined" (an
# undefined behaviour stops the test that met it) or "thread". Those builds
# leave _FORTIFY_SOURCE out: the checked libc calls would hide accesses from
# the address sanitizer.
set(QUORVISTA_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, \"address;undefined\" or \"thread\"")
set_property(CACHE QUORVISTA_SANITIZE PROPERTY STRINGS "" "address;undefined" "thread")

set(qv_release "$<NOT:$<CONFIG:Debug>>")
add_compile_options(-fstack-protector-strong -Werror=format-security)
add_link_options(LINKER:-z,relro LINKER:-z,now)

if(QUORVISTA_SANITIZE)
  foreach(qv_sanitizer IN LISTS QUORVISTA_SANITIZE)
    if(NOT qv_sanitizer MATCHES "^(address|undefined|thread)$")
      message(FATAL_ERROR "QUORVISTA_SANITIZE: unknown sanitizer \"${qv_sanitizer}\"")
    endif()
  endforeach()
  if("thread" IN_LIST QUORVISTA_SANITIZE AND "address" IN_LIST QUORVISTA_SANITIZE)
    message(FATAL_ERROR "QUORVISTA_SANITIZE: the thread and address sanitizers do not go together")
  endif()
  list(JOIN QUORVISTA_SANITIZE "," qv_sanitizers)
  add_compile_options(-fsanitize=${qv_sanitizers} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${qv_sanitizers})
  if("undefined" IN_LIST QUORVISTA_SANITIZE)
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  # GCC's flow analysis over the address sanitizer's instrumentation takes the
  # inactive members of a std::variant in a brace-initialised list for
  # uninitialised reads; the release build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
else()
  add_compile_options("$<${qv_release}:-U_FORTIFY_SOURCE>" "$<${qv_release}:-D_FORTIFY_SOURCE=2>")
endif()
