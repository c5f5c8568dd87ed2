#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Exit status of dorv-cli.
constexpr int kSaidaSucesso = 0;
constexpr int kSaidaFalha = 1;
constexpr int kSaidaUso = 2;
// The command ran to its end but left something out, and said what on
// stderr (a backup without some sheet images).
constexpr int kSaidaIncompleto = 3;

// The options every command accepts, read in one place before the command
// runs.
struct ROpcoesComuns
{
    QString Ini;       // --ini ARQUIVO: this Dorv.ini, whatever else there is (see GetIniFileName)
    bool Sim = false;  // --sim: answers "Sim" to every confirmation
    // Values of the command's own options (RComando::Opcoes), by name.
    QMap<QString, QString> DoComando;
};

// An option of one command only, always with a value ("--candidato ID").
struct ROpcaoComando
{
    QString Nome;
    bool Obrigatoria = false;
};

// One command of dorv-cli. A new command is one more row of Comandos():
// its name, its arguments as the usage shows them, a line of description,
// how many arguments it takes, and what it runs. The configuration, the log
// and the message presenter are set up before Executar is called, and the
// database is closed after it returns. Executar returns the exit status;
// an exception that leaves it is printed on stderr and ends with status 1.
struct RComando
{
    QString Nome;
    QString Argumentos;
    QString Descricao;
    int MinArgumentos = 0;
    int MaxArgumentos = 0;
    std::function<int(const QStringList &argumentos, const ROpcoesComuns &opcoes)> Executar;
    // Options only this command takes; Argumentos shows them in the usage.
    std::vector<ROpcaoComando> Opcoes = {};
    // Draws text (fonts need a QGuiApplication, on the offscreen platform).
    bool Desenha = false;
};

const std::vector<RComando> &Comandos();

// The usage text, in Portuguese.
QString TextoUso();

// Prints "dorv-cli: " and the message, then the usage, on stderr; returns
// kSaidaUso. For commands that find their command line wrong themselves.
int ErroDeUso(const QString &mensagem);

// Whether the command line names a command that draws.
bool ComandoDesenha(const QStringList &argumentos);

// Runs dorv-cli with its arguments (the program name left out).
int ExecutarLinhaDeComando(const QStringList &argumentos);
