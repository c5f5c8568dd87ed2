#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

class QProcess;
class QTimer;

// One device as SANE lists it.
struct RDispositivoScanner
{
    QString Nome;       // SANE's device name, as written ("test:0")
    QString Fabricante;
    QString Modelo;
    QString Tipo;
};

// What a sheet is acquired with. The helper always asks for colour, no
// preview and neutral brightness and contrast, and never shows a dialog.
struct RParametrosAquisicao
{
    QString Dispositivo;
    double Resolucao = 150;           // dots per inch, both directions
    std::optional<QRectF> AreaMm;     // none: the whole area the device offers
};

enum class TResultadoAquisicao { Sucesso, Cancelada, Falha };

// Builds the page from the frames a device sends, and refuses a page that
// did not arrive whole.
class TMontadorImagemScanner
{
public:
    // Frame formats and depths as SANE gives them (SANE_Frame).
    bool IniciarQuadro(int formato, int bytesPorLinha, int pixelsPorLinha, int linhas, int profundidade, double xdpi,
                       double ydpi, QString &erro);
    // False (and nothing kept) when the frame would grow past what it
    // announced, or past the largest sheet when it announced no height.
    bool Adicionar(const char *dados, qsizetype tamanho, QString &erro);
    // The device ended the frame: its bytes must be exactly bytes per line
    // times lines (a whole number of lines when the device did not know them).
    bool FecharQuadro(QString &erro);
    // Every frame closed: the page, with the resolution the scanner stated.
    // An axis stated as 0 (unknown) or outside 50..1200 dpi gets one dot per
    // metre, which reads as 0 dpi (Qt does not keep a density of 0).
    QImage Imagem(QString &erro) const;
    // 0..100 over the frames expected; -1 while the number of lines is unknown.
    int Percentual() const;

private:
    struct RQuadro
    {
        int Formato = 0;
        int BytesPorLinha = 0;
        int PixelsPorLinha = 0;
        int Linhas = -1;
        int Profundidade = 8;
        QByteArray Dados;
        bool Fechado = false;
    };
    QList<RQuadro> FQuadros;
    double FXDpi = 0, FYDpi = 0;
};

// The Portuguese message for a SANE status a user meets.
QString MensagemStatusScanner(int status);
// Shown when no scanner was found.
QString DicaNenhumScanner();

// Scanners through the helper program dorv-scanner, one run per listing or
// page, never on the window's thread. A cancel is asked of the helper; when
// it does not end within the cancel deadline, it is killed.
class TScanner : public QObject
{
    Q_OBJECT

public:
    explicit TScanner(QObject *parent = nullptr);
    ~TScanner() override;

    // The helper beside the program.
    static QString CaminhoAuxiliar();

    void ListarDispositivos();
    void Digitalizar(const RParametrosAquisicao &parametros);
    void Cancelar();
    bool Ocupado() const;

    void SetPrazoCancelamento(int ms) { FPrazoCancelamento = ms; }
    void SetPrazoListagem(int ms) { FPrazoListagem = ms; }

    // The device of the last acquisition of this run, chosen again when listed.
    static QString UltimoDispositivo();
    static void SetUltimoDispositivo(const QString &nome);

signals:
    void DispositivosListados(const QList<RDispositivoScanner> &dispositivos, const QString &erro);
    void Progresso(int percentual);
    void AquisicaoTerminada(TResultadoAquisicao resultado, const QImage &imagem, const QString &mensagem);

private:
    enum class TOperacao { Nenhuma, Listar, Digitalizar };

    void Iniciar(TOperacao operacao, const QStringList &argumentos);
    void LerSaida();
    void TratarLinha(const QByteArray &linha);
    void ProcessoTerminou();
    void Encerrar(TResultadoAquisicao resultado, const QString &mensagem);
    void EncerrarListagem(const QString &erro);
    void Matar();
    // Kills a helper and lets it be reaped later, without waiting.
    static void Descartar(QProcess *p);
    void Liberar();

    QProcess *FProcesso = nullptr;
    QTimer *FPrazo = nullptr;
    TOperacao FOperacao = TOperacao::Nenhuma;
    QByteArray FBuffer;
    qsizetype FBytesEsperados = 0;
    bool FCancelado = false;
    bool FTerminou = false;
    int FUltimoPercentual = -2;
    int FPrazoCancelamento = 3000;
    int FPrazoListagem = 60000;
    QList<RDispositivoScanner> FDispositivos;
    TMontadorImagemScanner FMontador;
    QString FErro;
};
