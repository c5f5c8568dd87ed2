#pragma once

#include <QString>

#include <cstdint>

// The program's settings, read once from Dorv.ini beside the executable.
class TConfiguracao
{
public:
    // Fills every property from the file; raises EConfiguracaoException at
    // the first key that fails its check. Relative paths are made absolute
    // against the INI file's folder; the main and the tetron database must
    // be two files.
    void Read();
    void Read(const QString &fileName);
    // Writes ApresentarMensagemCPF back; nothing else of the file changes.
    void Save();

    QString DirAvaliacao;
    QString DATFile;
    QString DATTetronFile;
    QString ApresentarMensagemCPF = QStringLiteral("S");
    bool ApresentarTodosOsScanners = false;
    bool HabilitarGanchos = false;
    // Base addresses of the maker's web server (tutorial videos) and update
    // server (update page, manual), and the update signing key (base64 of
    // the 32 bytes of an Ed25519 public key). All empty unless set: no
    // address and no key is built in.
    QString ServidorWeb;
    QString ServidorAtualizacao;
    QString ChavePublicaAtualizacao;
    int32_t CorElementoPrincipal = 65280;
    int32_t CorElementoAuxiliar = 255;

private:
    QString FFileName;
};

// The single configuration, read on the first call. When reading fails no
// object remains and the next call tries again.
TConfiguracao &getConfiguracao();
// Destroys the configuration (at shutdown, or to read the file again).
void FreeConfiguracao();

// The executable's folder, its trailing separator, then "Dorv.ini"; or the
// file given to SetIniFileName (the command-line companion's --ini).
QString GetIniFileName();
void SetIniFileName(const QString &fileName);

// Integer text as earlier installations wrote it: optional sign, decimal, or hex with "$" or "0x".
bool ParseIniInteger(const QString &text, int64_t *value);
