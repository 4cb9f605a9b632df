// The application object: start-up binds the data-protection service and runs the wizard frame
// modally; exit releases the binding.
#pragma once

class CUnQuelmApp {
public:
    // Start-up, in order: ports and resources, the settings key name, the data-protection binding,
    // then the frame run modally. Returns false: the program ends once the frame has closed.
    bool InitInstance();
    // Releases the data-protection binding; returns the exit code.
    int ExitInstance();

    // What start-up installs before it shows anything: the ports and the icon lookup. Tests use it too.
    static void InstallPorts();
};

extern CUnQuelmApp theApp;
