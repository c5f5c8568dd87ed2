#pragma once

#include "model/Vocabulario.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QStatusBar;
class QTimer;
class TfrmTutorialMarcacao;

// "Vídeos de Ajuda": ten tutorial tiles in two columns. With the web server
// configured (ServidorWeb) a tile opens its video in the browser. Without it
// the tiles named after a sheet type play the marking of that sheet on the
// demonstration data in a window of their own (TfrmTutorialMarcacao), and
// the others open the program's own illustrated help.
class TfrmVideos : public QDialog
{
    Q_OBJECT
public:
    struct RTutorial
    {
        QString Caption;
        int Video;
        // The shipped help page opened when no web server is configured.
        QString PaginaLocal;
        // The sheet type whose marking the tile plays without a web server.
        std::optional<TTipoFolha> Folha;
    };
    static const std::vector<RTutorial> &Tutoriais();

    explicit TfrmVideos(QWidget *parent = nullptr);
    ~TfrmVideos() override;

    // Opens an address; the desktop's handler unless replaced (tests).
    void SetAbrir(std::function<void(const QUrl &)> abrir) { FAbrir = std::move(abrir); }

    // The address a tile opens with the current configuration.
    static QUrl EnderecoTutorial(int indice);
    // Whether the tile plays a marking tutorial with the current
    // configuration rather than opening an address.
    static bool ReproduzTutorial(int indice);

    // The marking tutorial open, if any, and the pause between its gestures.
    TfrmTutorialMarcacao *Tutorial() const;
    void SetIntervaloTutorial(int ms) { FIntervaloTutorial = ms; }

    QPushButton *Aba(int indice) const { return FAbas.at(static_cast<size_t>(indice)); }
    QStatusBar *BarraStatus() const { return StatusBar1; }
    QTimer *Timer() const { return Timer1; }
    // A tick of the tip timer (every 7.5 seconds).
    void Timer1Timer();

private:
    void FormCreate();
    void tratarAbas(int indice);
    void AbrirTutorial(int indice);
    void FormDestroy();
    void Destacar(QPushButton *aba, bool destacada);

    std::vector<QPushButton *> FAbas;
    QStringList FDicas;
    int FPosicaoDica = 0;
    int FAbaAtual = -1;
    std::function<void(const QUrl &)> FAbrir;
    QPointer<TfrmTutorialMarcacao> FTutorial;
    int FIntervaloTutorial;
    QStatusBar *StatusBar1;
    QTimer *Timer1;
};
