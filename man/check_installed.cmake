# Installs the build into a scratch prefix and checks that the manual and the completion are
# where man and bash-completion look.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DEXPECTED="path;path" -P check_installed.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
foreach(path IN LISTS EXPECTED)
    if(NOT EXISTS ${STAGE}/${path})
        message(FATAL_ERROR "cmake --install did not install ${path}")
    endif()
endforeach()
file(REMOVE_RECURSE ${STAGE})
