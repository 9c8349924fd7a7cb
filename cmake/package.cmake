# `make package`: a Debian package (CPack's DEB generator) of exactly what `cmake --install`
# installs, below /usr. Its dependencies are worked out from the libraries the program links
# (dpkg-shlibdeps), not written by hand.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "wavewright")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The wavewright developers")
set(CPACK_PACKAGE_CONTACT "The wavewright developers <wavewright@users.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer for DMR radios over USB")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # wavewright_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description: CPack puts the summary above it and indents every line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "wavewright reads the whole configuration memory (the codeplug) of a DMR
radio over USB, keeps it as an image file, shows it as a plain text script,
applies edited scripts to images or to the radio, writes images back and
loads the radio's DMR-user database from a CSV file.

Radios: the TYT MD-UV380 and MD-380 families (USB DFU), the Baofeng RD-5R
and Radioddity GD-77 (USB HID), the Anytone AT-D868UV, AT-D878UV and BTECH
DMR-6x2 (USB serial). udev rules give the logged-in user access to them.")
# postinst: udev picks up the new rules at the next plug-in of a radio.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
                                       ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
