/*
 * Turns an error number into short wording for the cases a user can act on, falling back to the
 * standard library's message for the rest. The error_code overload first maps a system-specific
 * code to its portable condition, so filesystem errors reach the same words.
 */
#include "host/system_problem.h"

#include <cerrno>

namespace vantor::host {

std::string systemProblem(int error) {
    switch (error) {
        case ENOSPC:
#if defined(EDQUOT)
        // A quota running out reads the same as a full device; guarded because not every platform
        // defines it.
        case EDQUOT:
#endif
            return "no space left on the device";
        case ENAMETOOLONG:
            return "path too long";
        case EEXIST:
            return "already exists";
        case ENOENT:
            return "no such file or folder";
        case ENOTDIR:
            return "a part of the path is not a folder";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EROFS:
            return "read-only file system";
        case EISDIR:
            return "is a folder";
#if defined(ELOOP)
        case ELOOP:
            return "too many symbolic links in the path";
#endif
        case EMFILE:
        case ENFILE:
            return "too many open files";
        case EIO:
            return "input/output error on the device";
        case EFBIG:
            return "too large for the file system";
        default:
            return std::generic_category().message(error);
    }
}

std::string systemProblem(const std::error_code& error) {
    const std::error_condition portable = error.default_error_condition();
    if (portable.category() == std::generic_category()) return systemProblem(portable.value());
    // A code with no portable equivalent keeps the system's own text.
    return error.message();
}

}  // namespace vantor::host
