# q7mira-devsim's command line: help, refused options, and a clear exit where there is no
# ALSA sequencer to put its ports on (the ports themselves are tested in the VM).
if(TARGET q7mira-devsim)
    add_test(NAME devsim.help COMMAND q7mira-devsim --help)
    set_tests_properties(devsim.help PROPERTIES LABELS integration PASS_REGULAR_EXPRESSION "--refuse-data K")

    foreach(bad "--refuse-data;7" "--refuse-text;0" "--answer-late;soon" "--record" "--ready-file" "--bogus")
        string(REPLACE ";" "_" name "${bad}")
        add_test(NAME devsim.refuses${name} COMMAND q7mira-devsim ${bad})
        set_tests_properties(devsim.refuses${name} PROPERTIES LABELS integration
            PASS_REGULAR_EXPRESSION "q7mira-devsim: [^\n]+\nusage: q7mira-devsim")
    endforeach()

    if(NOT EXISTS /dev/snd/seq)
        add_test(NAME devsim.without_sequencer COMMAND q7mira-devsim --seconds 1)
        set_tests_properties(devsim.without_sequencer PROPERTIES LABELS integration
            PASS_REGULAR_EXPRESSION "there is no ALSA sequencer: /dev/snd/seq is missing")
    endif()
endif()
