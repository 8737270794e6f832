# Our own code builds without warnings; JUCE's headers are system headers and stay quiet.
function(ordel_strict_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                             -Woverloaded-virtual -Werror)
endfunction()
