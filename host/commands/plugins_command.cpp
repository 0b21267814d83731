/*
 * Prints each loaded plug-in's name and path with four info fields under fixed labels, then each
 * name the session skipped; every string passes through printableText first.
 */
#include <cstdio>

#include "host/commands/commands.h"
#include "host/terminal_text.h"

namespace vantor::host {

int runPlugins(const Session& session) {
    const char* labels[] = {"kind", "description", "pattern", "format"};
    for (const Plugin& plugin : session.plugins) {
        std::printf("%s  %s\n", printableText(plugin.name()).c_str(),
                    printableText(plugin.path().string()).c_str());
        // Indices 0 to 3 follow the order of the labels array.
        for (int i = 0; i < 4; ++i)
            std::printf("  %-12s %s\n", labels[i], printableText(plugin.info(i)).c_str());
    }
    for (const std::string& skipped : session.skipped)
        std::printf("skipped  %s\n", printableText(skipped).c_str());
    return 0;
}

}  // namespace vantor::host
