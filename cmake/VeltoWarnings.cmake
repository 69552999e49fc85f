# Warning flags shared by every target of the project.
function(velto_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
endfunction()

# Tests also flag narrowing, so that 32-bit ARM surprises show up on x86_64.
function(velto_set_strict_warnings target)
  velto_set_warnings(${target})
  target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion)
endfunction()
