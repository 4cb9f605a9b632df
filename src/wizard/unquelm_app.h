// SPDX-License-Identifier: MIT
// The application object: start-up binds the data-protection service and runs the wizard frame
// modally; exit releases the binding.
#pragma once

#include <QStringList>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class CUnQuelmApp {
public:
    // Start-up, in order: ports and resources, the settings key name, the data-protection binding,
    // then the frame run modally. Returns false: the program ends once the frame has closed.
    bool InitInstance();
    // Releases the data-protection binding; returns the exit code.
    int ExitInstance();

    // The image named on the command line (the program's own name first, Qt's options already taken
    // out): the first argument that is not an option, or the one after "--"; a file: URL counts as its
    // path. Relative paths are made absolute. In the file system's encoding.
    static std::optional<std::string> ImageArgument(const QStringList& arrArguments);

    // --help (-h) and --version (-V) before any option "--": prints the usage or the version to out and
    // returns the exit code (1 when out cannot be written). Nothing for any other command line: the
    // wizard starts. Needs no display and no application object, so it runs before either exists.
    static std::optional<int> AnswerInformationOption(const std::vector<std::string>& arrArguments, std::ostream& out);

    // Installs the translations of Qt's and the wizard's texts for the system's language, where there are any.
    static void InstallTranslations();

    // What start-up installs before it shows anything: the ports and the icon lookup. Tests use it too.
    static void InstallPorts();
};

extern CUnQuelmApp theApp;
