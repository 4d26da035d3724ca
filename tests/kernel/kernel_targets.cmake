# Adds the device program and the guest test programs to a build of the
# project whose root CMakeLists.txt does not add them itself. Used by
# scripts/qemu-test as CMAKE_PROJECT_INCLUDE: the targets are added once the
# root directory is done, and only when they do not exist yet.
function(corvane_add_kernel_targets)
  if(NOT TARGET corvane-simdev)
    include(${CMAKE_SOURCE_DIR}/tools/simdev/CMakeLists.txt)
  endif()
  if(NOT TARGET corvane-guest-tests)
    include(${CMAKE_SOURCE_DIR}/tests/kernel/CMakeLists.txt)
  endif()
endfunction()
cmake_language(DEFER CALL corvane_add_kernel_targets)
