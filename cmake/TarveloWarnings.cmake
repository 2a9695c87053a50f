# Warnings for the suite's own targets (never for the libraries it uses).
function(tarvelo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
endfunction()
