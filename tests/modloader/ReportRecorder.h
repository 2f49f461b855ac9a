#pragma once

#include "modloader/Modlayer.h"

#include <string>
#include <vector>

namespace modtest {

// Collects the mod loader's reports for the life of a test, and drops the callback afterwards.
class ReportRecorder {
public:
    ReportRecorder() {
        modlayer::Modlayer::onError = [this](const modlayer::ModlayerError& e) { reports.push_back(e); };
    }
    ~ReportRecorder() { modlayer::Modlayer::onError = nullptr; }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    [[nodiscard]] std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& r : reports) out.push_back(r.message);
        return out;
    }

    std::vector<modlayer::ModlayerError> reports;
};

} // namespace modtest
