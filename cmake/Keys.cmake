# The keys of the resource containers: cache settings with defaults of our own,
# written as byte arrays into one private header in the build tree that only
# nuvik/base/src/encrypt/ResourceKeys.cpp includes. They are never printed:
# the checks below name the setting, not its value. The keys ship inside the
# library, so the containers obscure resources and protect nothing.
set(LUMORA_RZQ_KEY "lumora-rzq-key-v3!" CACHE STRING
  "Key of \".rzq\" containers (TEA; the first 16 bytes are used, at least 16 needed)")
set(LUMORA_ENCR_KEY "lumora-encr-des-key-3.05" CACHE STRING
  "DES key of \"ENCR\" texture containers: 8 (DES), 16 or 24 (triple DES) bytes")
set(LUMORA_ENCR_IV "30052026" CACHE STRING
  "Initialisation vector of \"ENCR\" texture containers: eight decimal digits")
mark_as_advanced(LUMORA_RZQ_KEY LUMORA_ENCR_KEY LUMORA_ENCR_IV)

string(LENGTH "${LUMORA_RZQ_KEY}" lumora_rzq_key_length)
if(lumora_rzq_key_length LESS 16)
  message(FATAL_ERROR "LUMORA_RZQ_KEY must hold at least 16 bytes")
endif()
string(LENGTH "${LUMORA_ENCR_KEY}" lumora_encr_key_length)
if(NOT lumora_encr_key_length MATCHES "^(8|16|24)$")
  message(FATAL_ERROR "LUMORA_ENCR_KEY must hold 8, 16 or 24 bytes")
endif()
if(NOT LUMORA_ENCR_IV MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "LUMORA_ENCR_IV must be eight decimal digits")
endif()

# "abc" -> "0x61,0x62,0x63"
function(lumora_key_bytes text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE ",$" "" bytes "${bytes}")
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()
lumora_key_bytes("${LUMORA_RZQ_KEY}" LUMORA_RZQ_KEY_BYTES)
lumora_key_bytes("${LUMORA_ENCR_KEY}" LUMORA_ENCR_KEY_BYTES)
lumora_key_bytes("${LUMORA_ENCR_IV}" LUMORA_ENCR_IV_BYTES)

set(LUMORA_KEYS_DIR "${CMAKE_BINARY_DIR}/private")
configure_file("${CMAKE_SOURCE_DIR}/cmake/ResourceKeyValues.h.in" "${LUMORA_KEYS_DIR}/ResourceKeyValues.h" @ONLY)
set_source_files_properties("${CMAKE_SOURCE_DIR}/nuvik/base/src/encrypt/ResourceKeys.cpp" PROPERTIES
  INCLUDE_DIRECTORIES "${LUMORA_KEYS_DIR}")
