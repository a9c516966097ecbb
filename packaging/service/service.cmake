# The catalog service's files beside its program: the systemd unit, its user
# and state folder, and the configuration; for the Debian package, the
# scripts that make the user and folder at installation.
set(service_folder ${CMAKE_CURRENT_SOURCE_DIR}/service)
install(FILES ${service_folder}/outline-delta-server.sysusers
  DESTINATION lib/sysusers.d RENAME outline-delta-server.conf)
install(FILES ${service_folder}/outline-delta-server.tmpfiles
  DESTINATION lib/tmpfiles.d RENAME outline-delta-server.conf)
# Where the configuration goes is known at installation only: /etc for
# /usr, the prefix's etc/ for any other. The unit names it, and the program.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(SYSCONFDIR /etc)
  else()
    set(SYSCONFDIR \"\${CMAKE_INSTALL_PREFIX}/etc\")
  endif()
  set(BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  # A unit of its own for each place installed to: installations into
  # several places at once (the package's, a test's) never share the file.
  string(MD5 place \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/outline-delta-server-\${place}.service)
  configure_file(${service_folder}/outline-delta-server.service.in \${unit} @ONLY)
  file(INSTALL \${unit} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\"
       RENAME outline-delta-server.service)
  file(INSTALL ${service_folder}/server.conf
       DESTINATION \"\${SYSCONFDIR}/outline-delta\")")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${service_folder}/conffiles ${service_folder}/postinst ${service_folder}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
