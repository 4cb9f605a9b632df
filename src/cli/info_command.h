// unquelm-cli info: the facts of a carrier image, as text or as one JSON object.
#pragma once

#include "cli_command.h"

class CInfoCommand : public CCliCommand {
public:
    const char* Name() const override { return "info"; }
    const char* Summary() const override { return "show the facts of an image and the files hidden in it"; }
    void PrintUsage(std::ostream& out) const override;
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;
};
