# Installs the build into a scratch folder and checks what a user's machine would get: both
# programs in bin/, the sample bases in share/tarvik/bases and every one of them loading, the
# installed program's catalogue finding them there, and nothing in lib/ but the modules of the
# web windows and of reading aloud, where the program looks for them.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DMODULE=lib/tarvik/tarvik-web.so
#         -DSPEECH_MODULE=lib/tarvik/tarvik-speech.so -P check_install.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
foreach(program IN ITEMS tarvik tarvik-base)
    if(IS_SYMLINK ${STAGE}/usr/bin/${program} OR NOT EXISTS ${STAGE}/usr/bin/${program})
        message(FATAL_ERROR "usr/bin/${program} is missing or a link")
    endif()
endforeach()
file(GLOB_RECURSE libs RELATIVE ${STAGE}/usr ${STAGE}/usr/lib/*)
if(NOT libs STREQUAL "${SPEECH_MODULE};${MODULE}")
    message(FATAL_ERROR "usr/lib should hold only ${SPEECH_MODULE} and ${MODULE}: ${libs}")
endif()
set(folder ${STAGE}/usr/share/tarvik/bases)
file(GLOB bases ${folder}/*.trv)
if(NOT bases)
    message(FATAL_ERROR "no sample base in ${folder}")
endif()
execute_process(COMMAND ${STAGE}/usr/bin/tarvik-base check ${folder} COMMAND_ERROR_IS_FATAL ANY)
# The catalogue of the installed program, with the scratch folder's share/ as the only shared one.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${STAGE}/home XDG_DATA_DIRS=${STAGE}/usr/share
                        ${STAGE}/usr/bin/tarvik-base list ${STAGE}/usr/bin/tarvik
                OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
foreach(base IN LISTS bases)
    get_filename_component(id ${base} NAME_WE)
    if(NOT listed MATCHES "\t${id}\t")
        message(FATAL_ERROR "the installed program does not list ${id}:\n${listed}")
    endif()
endforeach()
