#pragma once

#include "DAOConnection.h"

#include <functional>
#include <memory>

// The one way into stored data: owns the main and the tetron connections,
// keeps the main database at the current schema version, and (as they come)
// the row mappers, table mappers and finders that work on the connections.
class TDAOFacade
{
public:
    // Schema version this program writes and reads.
    static constexpr int VersaoBancoDeDados = 3;

    TDAOFacade();
    ~TDAOFacade();

    TDAOFacade(const TDAOFacade &) = delete;
    TDAOFacade &operator=(const TDAOFacade &) = delete;

    TDAOConnection &GetConnection() { return *FConnection; }
    TDAOConnection &GetTetronConnection() { return *FTetronConnection; }

    // Runs on every connect of the main connection.
    void AfterConnect(TDAOConnection &connection);
    // Brings the main database up to VersaoBancoDeDados, one version per
    // transaction; refuses a database written by a later schema.
    void CreateDatabaseModel();
    // Highest version recorded in Versao, 0 when there is none.
    int GetDababaseModelVersion();
    void SetDatabaseModelVersion(int version);

    // Backup and restore close the main database while they replace its file
    // and open it again afterwards, which checks and upgrades the schema.
    void CloseDatabase();
    void OpenDatabase();

private:
    void ExecutarVersao(const std::function<void()> &passos);

    // Declared first so that everything working on them is freed before.
    std::unique_ptr<TDAOConnection> FConnection;
    std::unique_ptr<TDAOConnection> FTetronConnection;

    // Row mappers, table mappers and finders follow the connections here.
};

// The program's facade, created and connected (main database first, with its
// schema check, then the tetron database) on the first call. When connecting
// fails the exception reaches the caller and no facade is kept, so the next
// call starts over.
TDAOFacade &DAOFacade();
// Closes the main database and frees the facade, if one exists (at program
// end, and between tests).
void FreeDAOFacade();
bool DAOFacadeCriado();
