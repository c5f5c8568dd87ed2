#pragma once

#include "services/Processo.h"

// Copies the main database and every sheet image into one ZIP archive
// (".bqvt"), under their paths relative to the program's folder.
class TProcessoBackup : public TAbstractProcessoBackupRestore
{
public:
    using TAbstractProcessoBackupRestore::TAbstractProcessoBackupRestore;

    // Asks where to write the backup; an existing file is replaced only when
    // the user says so. False when the user gives up.
    bool ObterNomeArquivoBackup();

    // "QVT Backup_yyyy_mm_dd.bqvt" with today's date.
    static QString NomePadraoArquivoBackup();

protected:
    bool ExecutarAntes() override;
    void ExecutarOperacao() override;
    void ExecutarDepois() override;

private:
    void GravarArquivo();
};
