# The real MIDI path, tested inside a qemu VM running Debian's kernel with the ALSA sequencer
# (this machine has no sound devices). run-vm.sh takes the programs listed here into the VM,
# with the libraries they need, and runs the guest script; its exit code decides.
# ORDEL_SKIP_VM_TEST=1 in the environment skips it (the sanitizer run sets it). The limits leave
# room for a machine whose KVM runs no guest: run-vm.sh boots again without it after 30 s.
if(TARGET ordel_vm_probe AND TARGET ordel_vm_echo_device)
    add_test(NAME vm.midi_ports
        COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-vm.sh"
                --script "${CMAKE_CURRENT_LIST_DIR}/guest/midi-ports.sh"
                --program "$<TARGET_FILE:ordel_vm_probe>"
                --program "$<TARGET_FILE:ordel_vm_echo_device>"
                --timeout 240)
    set_tests_properties(vm.midi_ports PROPERTIES
        LABELS vm
        TIMEOUT 420
        SKIP_RETURN_CODE 77)
endif()

# The device link against q7mira-devsim: found by name, announced on instance 4, edits sent
# byte for byte, the unit's fault switches, a unit killed and started again.
if(TARGET ordel_vm_link_test AND TARGET q7mira-devsim)
    add_test(NAME vm.device_link
        COMMAND "${CMAKE_CURRENT_LIST_DIR}/run-vm.sh"
                --script "${CMAKE_CURRENT_LIST_DIR}/guest/device-link.sh"
                --program "$<TARGET_FILE:ordel_vm_link_test>"
                --program "$<TARGET_FILE:q7mira-devsim>"
                --timeout 240)
    set_tests_properties(vm.device_link PROPERTIES
        LABELS vm
        TIMEOUT 420
        SKIP_RETURN_CODE 77)
endif()
