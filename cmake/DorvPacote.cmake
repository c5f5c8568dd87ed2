# The Debian package: `cmake --build build --target package` writes
# build/dorv_<version>_amd64.deb. What goes where:
#   /usr/bin/Dorv, /usr/bin/dorv-cli
#   /usr/libexec/dorv/dorv-scanner                 (started by Dorv only)
#   /usr/share/dorv/Tetrons.dat                    (demonstration tetron table)
#   /usr/share/dorv/demonstracao/                  (demonstration sheets and truth files)
#   /usr/share/applications/org.dorv.Dorv.desktop
#   /usr/share/icons/hicolor/scalable/apps/org.dorv.Dorv.svg
#   /usr/share/mime/packages/org.dorv.Dorv.xml     (.bqvt backups)
#   /usr/share/metainfo/org.dorv.Dorv.metainfo.xml
#   /usr/share/man/man1/Dorv.1.gz, dorv-cli.1.gz
#   /usr/share/doc/dorv/copyright, changelog.gz
# The manual and the help pages are compiled into Dorv. The programs find
# the shared folders relative to their own (src/core/Instalacao.h).

set(dorv_pacote_dir ${CMAKE_BINARY_DIR}/pacote)
set(dorv_pacote_fonte ${PROJECT_SOURCE_DIR}/data/pacote)

# The demonstration tetron database, built from data/tetrons.
file(GLOB dorv_tetrons_tsv CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/tetrons/*.tsv)
add_custom_command(OUTPUT ${dorv_pacote_dir}/Tetrons.dat
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dorv_pacote_dir}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-tetron-db ${dorv_pacote_dir}/Tetrons.dat
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/build-tetron-db ${dorv_tetrons_tsv}
    COMMENT "Demonstration tetron database for the package"
    VERBATIM)

# The demonstration sheets, drawn with the default seed as
# scripts/prepare-installation draws them, into a fresh folder.
add_custom_command(OUTPUT ${dorv_pacote_dir}/demonstracao.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dorv_pacote_dir}/demonstracao
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dorv_pacote_dir}/demonstracao
    COMMAND $<TARGET_FILE:dorv-demo-sheets> ${dorv_pacote_dir}/demonstracao
    COMMAND ${CMAKE_COMMAND} -E touch ${dorv_pacote_dir}/demonstracao.stamp
    DEPENDS dorv-demo-sheets
    COMMENT "Demonstration sheets for the package"
    VERBATIM)

# Files that carry the version, and the compressed ones Debian expects.
set(dorv_pacote_gerados)
foreach(arquivo Dorv.1 dorv-cli.1 changelog)
    configure_file(${dorv_pacote_fonte}/${arquivo}.in ${dorv_pacote_dir}/${arquivo} @ONLY)
    # -n: no name or time stamp, so the same input gives the same bytes.
    add_custom_command(OUTPUT ${dorv_pacote_dir}/${arquivo}.gz
        COMMAND gzip -9nf -k ${dorv_pacote_dir}/${arquivo}
        DEPENDS ${dorv_pacote_dir}/${arquivo}
        VERBATIM)
    list(APPEND dorv_pacote_gerados ${dorv_pacote_dir}/${arquivo}.gz)
endforeach()
configure_file(${dorv_pacote_fonte}/org.dorv.Dorv.metainfo.xml.in ${dorv_pacote_dir}/org.dorv.Dorv.metainfo.xml @ONLY)

add_custom_target(dorv-pacote-dados ALL
    DEPENDS ${dorv_pacote_dir}/Tetrons.dat ${dorv_pacote_dir}/demonstracao.stamp ${dorv_pacote_gerados})

install(TARGETS Dorv dorv-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS dorv-scanner RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/dorv)
install(FILES ${dorv_pacote_dir}/Tetrons.dat DESTINATION ${CMAKE_INSTALL_DATADIR}/dorv)
install(DIRECTORY ${dorv_pacote_dir}/demonstracao DESTINATION ${CMAKE_INSTALL_DATADIR}/dorv
    FILES_MATCHING PATTERN "*.jpg" PATTERN "*.json")
install(FILES ${dorv_pacote_fonte}/org.dorv.Dorv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dorv_pacote_fonte}/org.dorv.Dorv.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${dorv_pacote_fonte}/org.dorv.Dorv.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${dorv_pacote_dir}/org.dorv.Dorv.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dorv_pacote_dir}/Dorv.1.gz ${dorv_pacote_dir}/dorv-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${dorv_pacote_fonte}/copyright ${dorv_pacote_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dorv)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipe do Dorv")
set(CPACK_PACKAGE_CONTACT "Equipe do Dorv <dorv@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "correção do teste psicomotor de traços em folhas digitalizadas")
# Lines of at most 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "O Dorv apoia o psicólogo que aplica um teste psicomotor de traços:
cadastra o candidato e a aplicação, recebe as seis folhas do teste como
imagens (scanner ou arquivo), guia a marcação das linhas de referência e dos
traços, mede os traços em milímetros, classifica as medidas em tetrons e
imprime a folha de registro.

O pacote traz o programa (Dorv), o seu companheiro de linha de comando
(dorv-cli), uma tabela de tetrons de demonstração com valores fictícios e
candidatos de demonstração.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: Qt's SQLite driver and its Portuguese
# translations are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n")
# Image formats beyond JPEG/PNG/BMP, the browser for outside links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The package's paths are those compiled into the programs.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
