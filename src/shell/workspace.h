#pragma once
// What every operation of a run works with: the bank's tables, the context,
// the program folder and the installation's settings.

namespace voskel {

class ProgramFolder;
struct Context;
namespace dbf {
class Database;
}
namespace shell {
class Settings;
}

/// The running program's bank, context, folder and settings, handed to every screen.
struct Workspace
{
    dbf::Database& bank;
    Context& context;
    const ProgramFolder& folder;
    shell::Settings& settings;
};

}  // namespace voskel
