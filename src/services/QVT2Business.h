#pragma once

// The one way of the screens, the analysis and the diagnosis into stored
// data. It has no state: every operation is a class-level one.
class TQVT2Business
{
public:
    TQVT2Business() = delete;

    // Close and reopen the main database around backup and restore. Opening
    // runs the schema check, so a restored older database is upgraded and
    // one written by a later version is refused (EDBError).
    static void CloseDatabase();
    static void OpenDatabase();
};
