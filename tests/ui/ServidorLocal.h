#pragma once

// A small HTTP server on the loopback address for the update check tests.

#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// One answer of the server, with the ways a server can misbehave.
struct RRespostaLocal
{
    RRespostaLocal() = default;
    explicit RRespostaLocal(QByteArray corpo) : Corpo(std::move(corpo)) {}

    QByteArray Corpo;
    QByteArray Status = "200 OK";
    QByteArray Cabecalhos;     // further header lines, each ending in "\r\n"
    qint64 ContentLength = -2; // -2: the body's size; -1: no Content-Length
    int Gotejar = 0;           // ms between single bytes of the body; 0 sends it at once
    qint64 Cortar = -1;        // closes the connection after this many bytes of the body

    static RRespostaLocal Redirecionar(const QString &destino)
    {
        RRespostaLocal r;
        r.Status = "302 Found";
        r.Cabecalhos = "Location: " + destino.toUtf8() + "\r\n";
        return r;
    }
};

// A small HTTP/1.0 server on the loopback address, answering GET requests
// from a table of paths; "mudo" accepts connections and never answers.
class TServidorLocal : public QObject
{
public:
    TServidorLocal()
    {
        EXPECT_TRUE(FServidor.listen(QHostAddress::LocalHost));
        connect(&FServidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = FServidor.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    if (!buffer->contains("\r\n\r\n") || Mudo)
                        return;
                    const QList<QByteArray> linha = buffer->left(buffer->indexOf("\r\n")).split(' ');
                    buffer->clear();
                    const QString caminho = linha.size() > 1 ? QString::fromLatin1(linha[1]) : QString();
                    Pedidos << caminho;
                    RRespostaLocal r;
                    if (Respostas.contains(caminho))
                        r = Respostas.value(caminho);
                    else if (Arquivos.contains(caminho))
                        r.Corpo = Arquivos.value(caminho);
                    else
                        r.Status = "404 Not Found";
                    Responder(s, r);
                });
                connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
                    delete buffer;
                    s->deleteLater();
                });
            }
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FServidor.serverPort()); }

    QMap<QString, QByteArray> Arquivos;
    QMap<QString, RRespostaLocal> Respostas; // before Arquivos
    QStringList Pedidos;
    bool Mudo = false;

private:
    static void Responder(QTcpSocket *s, const RRespostaLocal &r)
    {
        const qint64 anunciado = r.ContentLength == -2 ? r.Corpo.size() : r.ContentLength;
        QByteArray cabecalho = "HTTP/1.0 " + r.Status + "\r\n" + r.Cabecalhos;
        if (anunciado >= 0)
            cabecalho += "Content-Length: " + QByteArray::number(anunciado) + "\r\n";
        s->write(cabecalho + "\r\n");
        const QByteArray corpo = r.Cortar >= 0 ? r.Corpo.left(r.Cortar) : r.Corpo;
        if (r.Gotejar <= 0) {
            s->write(corpo);
            s->disconnectFromHost();
            return;
        }
        // One byte at a time, never silent long enough for an inactivity limit.
        auto *relogio = new QTimer(s);
        auto enviados = std::make_shared<qsizetype>(0);
        QObject::connect(relogio, &QTimer::timeout, s, [s, relogio, corpo, enviados] {
            if (*enviados >= corpo.size()) {
                relogio->stop();
                s->disconnectFromHost();
                return;
            }
            s->write(corpo.mid((*enviados)++, 1));
        });
        relogio->start(r.Gotejar);
    }

    QTcpServer FServidor;
};
