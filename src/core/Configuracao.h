#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The program's settings, read once from Dorv.ini (see GetIniFileName).
class TConfiguracao
{
public:
    // Fills every property from the file; raises EConfiguracaoException at
    // the first key that fails its check. Relative paths are made absolute
    // against the INI file's folder; the main and the tetron database must
    // be two files.
    void Read();
    void Read(const QString &fileName);
    // The main database and the image folder the file names, made absolute
    // as Read does, without any check (an image folder that a restore has
    // moved aside for a moment still has its name). False when the file
    // cannot be read.
    static bool LerCaminhosDosDados(const QString &fileName, QString *banco, QString *imagens);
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

// Work that every Read does on the data's paths once they are read and before
// they are checked: the desktop program and dorv-cli finish an interrupted
// restore here (see persistence/DiarioRestauracao), because until then the
// image folder may lie under another name. Called only when both paths are
// given; an exception it raises leaves Read.
using TPreparacaoDosCaminhos = std::function<void(const QString &banco, const QString &imagens)>;
void SetPreparacaoDosCaminhos(TPreparacaoDosCaminhos preparacao);

// The single configuration, read on the first call. When reading fails no
// object remains and the next call tries again.
TConfiguracao &getConfiguracao();
// Destroys the configuration (at shutdown, or to read the file again).
void FreeConfiguracao();

// Where Dorv.ini is, in this order: the file given to SetIniFileName (the
// programs' --ini); the environment variable DORV_INI; Dorv.ini beside the
// executable when it exists (a portable installation); the user's
// $XDG_CONFIG_HOME/Dorv/Dorv.ini when it exists or an installed package can
// make it (see Instalacao.h); otherwise the one beside the executable, whose
// absence Read reports.
QString GetIniFileName();
void SetIniFileName(const QString &fileName);

// Which of those places GetIniFileName chose.
enum class TOrigemIni { oiOpcao, oiAmbiente, oiPrograma, oiUsuario };
TOrigemIni GetOrigemIni();
// The folder a backup's entries are relative to: the user's data folder
// for the user's Dorv.ini, otherwise the executable's folder.
QString GetPastaDaInstalacao();
// The folder that ".AppDir=true" log files are relative to: the user's
// state folder for the user's Dorv.ini, otherwise the executable's folder.
QString GetPastaDoLog();

// Integer text as earlier installations wrote it: optional sign, decimal, or hex with "$" or "0x".
bool ParseIniInteger(const QString &text, int64_t *value);
