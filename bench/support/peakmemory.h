#pragma once
#include <fstream>
#include <string>

// The process's peak resident memory, which the kernel keeps (VmHWM) and
// resets when "5" is written to clear_refs: reset before the work, read
// after it.
inline void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// In megabytes of 10^6 bytes; 0 where the system does not say.
inline double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0 / 1e6;
    }
    return 0.0;
}
