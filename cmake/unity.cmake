# The library is compiled in batches of modules, one compiler run each (a
# unity build): most of a module's compile is reading the headers it shares
# with the others. A module's private names therefore carry its prefix, as
# its public ones do. The system modules (_win32, _posix) are batched apart
# from the portable ones, which must not see the system headers' macros
# (<windows.h> defines `near` and `small`). -DORBA_UNITY=OFF compiles every
# module on its own: quicker after editing one module, the same otherwise.
option(ORBA_UNITY "Compile the library's modules in batches (unity build)" ON)
set(ORBA_UNITY_BATCH 16 CACHE STRING "Modules per batch of the library's unity build")

# orba_unity(TARGET SOURCES...): TARGET compiles SOURCES in batches.
function(orba_unity target)
  if(NOT ORBA_UNITY)
    return()
  endif()
  set(count_portable 0)
  set(count_system 0)
  foreach(src ${ARGN})
    if(src MATCHES "_(win32|posix)\\.cpp$")
      set(kind system)
    else()
      set(kind portable)
    endif()
    math(EXPR batch "${count_${kind}} / ${ORBA_UNITY_BATCH}")
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${kind}_${batch}")
    math(EXPR count_${kind} "${count_${kind}} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
