# Installs the build into a scratch folder and checks what a user's machine would get: both
# programs on the PATH as links into the program's folder, the sample bases beside the program,
# and every one of them loading.
#   cmake -DBUILD_DIR=... -DSTAGE=... -P check_install.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(folder ${STAGE}/usr/lib/tarvik)
foreach(program IN ITEMS tarvik tarvik-base)
    file(REAL_PATH ${STAGE}/usr/bin/${program} target)
    if(NOT IS_SYMLINK ${STAGE}/usr/bin/${program} OR NOT target STREQUAL "${folder}/${program}")
        message(FATAL_ERROR "bin/${program} does not lead to ${folder}/${program}")
    endif()
endforeach()
file(GLOB bases ${folder}/*.trv)
if(NOT bases)
    message(FATAL_ERROR "no sample base in ${folder}")
endif()
execute_process(COMMAND ${STAGE}/usr/bin/tarvik-base check ${folder} COMMAND_ERROR_IS_FATAL ANY)
