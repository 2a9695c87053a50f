#pragma once
#include <fstream>
#include <string>

// The process's resident memory as the kernel reports it in
// /proc/self/status, in megabytes of 10^6 bytes; 0 where the system does not
// say. The peak (VmHWM) is reset when "5" is written to clear_refs: reset
// before the work, read after it.

inline double statusMegabytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ':', 0) == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024.0 / 1e6;
    }
    return 0.0;
}

inline void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double peakMegabytes()
{
    return statusMegabytes("VmHWM");
}

inline double residentMegabytes()
{
    return statusMegabytes("VmRSS");
}
