# Installs the build into a scratch folder and checks what a user's machine would get: both
# programs in bin/, the sample bases in share/tarvik/bases and every one of them loading, the
# installed program's catalogue finding them there, and nothing in lib/ but tarvik-web, the
# program of the web windows, and the modules of the book writers and of reading aloud, where the
# programs look for them: the installed tool writes a book through its module.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DWEB_PROGRAM=lib/tarvik/tarvik-web
#         -DMODULES=lib/tarvik/tarvik-books.so -DSPEECH_MODULE=lib/tarvik/tarvik-speech.so
#         -P check_install.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
foreach(program IN ITEMS bin/tarvik bin/tarvik-base ${WEB_PROGRAM})
    set(file ${STAGE}/usr/${program})
    if(IS_SYMLINK ${file} OR NOT EXISTS ${file})
        message(FATAL_ERROR "usr/${program} is missing or a link")
    endif()
    file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${file} RESOLVED_DEPENDENCIES_VAR needs
         UNRESOLVED_DEPENDENCIES_VAR unresolved)
    list(FILTER needs INCLUDE REGEX "WebEngine")
    if(needs AND NOT program STREQUAL WEB_PROGRAM)
        message(FATAL_ERROR "usr/${program} links the browser engine: ${needs}")
    endif()
endforeach()
execute_process(COMMAND ${STAGE}/usr/${WEB_PROGRAM} --site nowhere RESULT_VARIABLE refused ERROR_QUIET)
if(NOT refused EQUAL 2)
    message(FATAL_ERROR "usr/${WEB_PROGRAM} does not run as the program of the web windows: ${refused}")
endif()
file(GLOB_RECURSE libs RELATIVE ${STAGE}/usr ${STAGE}/usr/lib/*)
set(expected ${MODULES} ${SPEECH_MODULE} ${WEB_PROGRAM})
list(SORT libs)
list(SORT expected)
if(NOT libs STREQUAL expected)
    message(FATAL_ERROR "usr/lib should hold only ${expected}: ${libs}")
endif()
set(folder ${STAGE}/usr/share/tarvik/bases)
file(GLOB bases ${folder}/*.trv)
if(NOT bases)
    message(FATAL_ERROR "no sample base in ${folder}")
endif()
execute_process(COMMAND ${STAGE}/usr/bin/tarvik-base check ${folder} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${STAGE}/usr/bin/tarvik-base export --to fb2 ${folder} -o ${STAGE}/book.fb2
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS ${STAGE}/book.fb2)
    message(FATAL_ERROR "the installed tool wrote no book")
endif()
# The catalogue of the installed program, with the scratch folder's share/ as the only shared one:
# the tool without PATH reads where the program beside it looks.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${STAGE}/home XDG_DATA_DIRS=${STAGE}/usr/share
                        ${STAGE}/usr/bin/tarvik-base list
                OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
foreach(base IN LISTS bases)
    get_filename_component(id ${base} NAME_WE)
    if(NOT listed MATCHES "\t${id}\t")
        message(FATAL_ERROR "the installed program does not list ${id}:\n${listed}")
    endif()
endforeach()
