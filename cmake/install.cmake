# What `cmake --install` puts where (GNU install directories below CMAKE_INSTALL_PREFIX, and
# under DESTDIR when it is set). The Debian package is made from the same rules.
include(GNUInstallDirs)

# udev reads rules from /usr/lib/udev/rules.d (the package's place) and /etc/udev/rules.d; an
# install below /usr/local puts them where udev does not look (the README says what to do).
set(WW_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Where the udev rules go, relative to the install prefix or absolute")
# A refused radio's hint names the rules this installation has: those beside the program
# (found from the program's own directory when the rules' directory is relative), else the
# source tree's.
target_compile_definitions(ww_frontend PRIVATE
                           WW_UDEV_RULES_DIR="${WW_UDEV_RULES_DIR}"
                           WW_SOURCE_UDEV_RULES="${PROJECT_SOURCE_DIR}/udev/60-wavewright.rules")
set(WW_BASH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" CACHE STRING
    "Where the bash completion goes, relative to the install prefix or absolute")

install(TARGETS wavewright RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page, compressed as Debian keeps them (gzip -n: no name or time stamp inside, so the
# same page gives the same bytes).
configure_file(${PROJECT_SOURCE_DIR}/doc/wavewright.1.in ${PROJECT_BINARY_DIR}/wavewright.1 @ONLY)
set(ww_man_source ${PROJECT_BINARY_DIR}/wavewright.1)
set(ww_man_gz ${PROJECT_BINARY_DIR}/wavewright.1.gz)
add_custom_command(OUTPUT ${ww_man_gz}
                   COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${ww_man_source} ${ww_man_gz}
                   DEPENDS ${ww_man_source}
                   COMMENT "Compressing the manual page"
                   VERBATIM)
add_custom_target(ww_man ALL DEPENDS ${ww_man_gz})
install(FILES ${ww_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/udev/60-wavewright.rules DESTINATION ${WW_UDEV_RULES_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/completion/wavewright DESTINATION ${WW_BASH_COMPLETION_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.conf" PATTERN "*.csv")
