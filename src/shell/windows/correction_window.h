#pragma once
// Corr_Q7 and its notice a_CorQ7: the database correction run from the menu.

namespace voskel {
struct Workspace;
}

namespace voskel::shell {

/// Runs the correction behind "Пожалуйста,   подождите!", then tells whether a
/// table was corrected; once it has run, context.LcorInf is true.
void correctDatabase(Workspace& workspace);

}  // namespace voskel::shell
