# The Debian package of the native build, vantor_<version>_<arch>.deb, made
# beside the tar.gz: everything under /usr, the desktop loaders at the
# system's own folders. It ships no maintainer scripts: GdkPixbuf's package
# rebuilds the loader cache, and shared-mime-info the MIME database, through
# the dpkg triggers they hold on the folders our files go to.
set(VANTOR_DEB_MAINTAINER "the Vantor authors <authors@vantor.invalid>")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTOR_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description, its lines kept short as Debian's tools show them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
vantor lists, extracts and rebuilds PAK archives and converts LFG and LF2
pictures to and from PNG, through three plug-ins with a small C interface,
installed with their header for other hosts.

The package also makes the pictures open in the desktop's own programs:
GdkPixbuf loaders for GTK image viewers and file managers, an image-format
plug-in for Qt 5 and Qt 6 programs, the file types of LFG, LF2 and PAK
files (recognised by content as well as by name) and a thumbnailer entry.]])
# The libraries, GdkPixbuf's and Qt's among them, come from dpkg-shlibdeps;
# the rest is what the data files need: the MIME database that reads our
# types, and the thumbnailer our entry runs (without it file managers only
# show no thumbnails, so it is recommended rather than required).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgdk-pixbuf2.0-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# What Debian wants in every package's doc folder: the copyright in its
# machine-readable form and a changelog, compressed. Installed by every
# native install, they do no harm in the tar.gz either.
find_program(VANTOR_GZIP gzip REQUIRED)
string(TIMESTAMP VANTOR_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${VANTOR_GZIP} -9 --no-name --keep --force ${changelog}
  DEPENDS ${changelog}
  COMMENT "Compressing the package changelog")
add_custom_target(vantor_deb_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/deb/copyright ${changelog}.gz
        DESTINATION share/doc/vantor)
