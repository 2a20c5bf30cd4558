# Vendor endpoints and build-time values: change them here, in one place.
set(QUORVISTA_VENDOR_SITE "https://quorvista.example" CACHE STRING "Vendor website")
set(QUORVISTA_DEMO_DOMAIN "demo.quorvista.test" CACHE STRING "Demo domain (a language subdomain is put in front)")
set(QUORVISTA_SOURCE_REPOSITORY "https://quorvista.example/source" CACHE STRING "Public source repository of the program")
set(QUORVISTA_SUPPORT_EMAIL "support@quorvista.example" CACHE STRING "Support e-mail address")
set(QUORVISTA_DEMO_PIN "1" CACHE STRING "PIN of the demo account")
set(QUORVISTA_DEMO_PASSWORD "Demo-Quorvista7" CACHE STRING "Password of the demo account")
set(QUORVISTA_APP_STORE_LINK "https://quorvista.example/store/ios" CACHE STRING
    "Store link of the iOS app, shown as a QR code on the lock view")
set(QUORVISTA_GOOGLE_PLAY_LINK "https://quorvista.example/store/android" CACHE STRING
    "Store link of the Android app, shown as a QR code on the lock view")
set(QUORVISTA_SERVER_SOURCES "https://quorvista.example/server" CACHE STRING
    "Public sources of the server script, opened from maintenance mode")
set(QUORVISTA_LOCALIZATION_PROJECT "https://quorvista.example/localization" CACHE STRING
    "Public localization project of the program")
foreach(language en kk ru uk)
  string(TOUPPER ${language} upper)
  set(QUORVISTA_TEMPLATE_${upper} "https://quorvista.example/template/${language}.xlsx" CACHE STRING
      "Employee table template in this interface language")
endforeach()
set(QUORVISTA_COPYRIGHT "Copyright (c) 2026 Quorvista developers" CACHE STRING "Copyright text")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
