#include "platform/net/response_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace {

using Kind = net::TransportError::Kind;
using State = net::ResponseReader::State;

constexpr net::ResponseReader::Limits limits{1024, 4096};

// gzip (or the zlib wrapper, or raw deflate) of `text`.
QByteArray compressed(const QByteArray& text, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(text.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}
QByteArray gzip(const QByteArray& text) { return compressed(text, 15 + 16); }

// Feeds the answer in pieces of `piece` bytes (all at once when 0), then closes when `close` says so.
net::ResponseReader readAll(const QByteArray& answer, qsizetype piece = 0, bool close = true, bool toHead = false,
                            net::ResponseReader::Limits bounds = limits) {
    net::ResponseReader reader(bounds, toHead);
    if (piece == 0) piece = std::max<qsizetype>(answer.size(), 1);
    for (qsizetype at = 0; at < answer.size() && reader.state() == State::reading; at += piece)
        reader.feed(QByteArrayView(answer).sliced(at, std::min(piece, answer.size() - at)));
    if (close) reader.closed();
    return reader;
}

QByteArray withHeaderOf(qsizetype blockBytes) {
    // "HTTP/1.1 200 OK\r\n" + "X-Pad: ...\r\n" + "Content-Length: 2\r\n" + "\r\n" is exactly blockBytes long.
    const QByteArray start = "HTTP/1.1 200 OK\r\n";
    const QByteArray end = "Content-Length: 2\r\n\r\n";
    const qsizetype pad = blockBytes - start.size() - end.size() - QByteArray("X-Pad: \r\n").size();
    return start + "X-Pad: " + QByteArray(pad, 'p') + "\r\n" + end + "{}";
}

TEST(ResponseReader, ReadsStatusHeadersAndEachFraming) {
    struct Case {
        const char* what;
        QByteArray answer;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n{\"a\":1}", 200,
         "{\"a\":1}"},
        {"to the close", "HTTP/1.1 404 Not Found\r\n\r\nnot here", 404, "not here"},
        {"chunked with extensions and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=y\r\nfres\r\n7\r\nh bread\r\n0\r\nX-T: 1\r\n\r\n", 200,
         "fresh bread"},
        {"interim answers first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early\r\nLink: x\r\n\r\nHTTP/1.1 201 Created\r\n"
                                  "Content-Length: 2\r\n\r\nok",
         201, "ok"},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", 200, "ok"},
        {"no reason phrase", "HTTP/1.1 500\r\nContent-Length: 0\r\n\r\n", 500, ""},
        {"no body on 204 whatever the length", "HTTP/1.1 204 No Content\r\nContent-Length: 99\r\n\r\n", 204, ""},
        {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nok", 200, "ok"},
    };
    for (const Case& c : cases) {
        for (const qsizetype piece : {0, 1, 3}) {
            SCOPED_TRACE(std::string(c.what) + " in pieces of " + std::to_string(piece));
            net::ResponseReader reader = readAll(c.answer, piece);
            ASSERT_EQ(reader.state(), State::complete) << reader.error().detail.toStdString();
            const net::HTTPResponse response = reader.take();
            EXPECT_EQ(response.status, c.status);
            EXPECT_EQ(response.body, c.body);
        }
    }
    net::ResponseReader head = readAll("HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\n", 0, false, true);
    EXPECT_EQ(head.state(), State::complete) << "a HEAD answer declares a length but carries no body";
    net::ResponseReader reader = readAll("HTTP/1.1 200 OK\r\nX-Deli: open \r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(reader.take().header("x-deli"), "open");
}

// A header of any size used to be read whole into memory. The whole header block, interim answers and trailers
// included, now has a bound of its own, and reading stops at the first byte past it.
TEST(ResponseReader, HeaderBlockIsBoundedWhateverItHolds) {
    EXPECT_EQ(readAll(withHeaderOf(1024)).state(), State::complete);
    EXPECT_EQ(readAll(withHeaderOf(1024), 1).state(), State::complete);
    for (const qsizetype piece : {0, 1, 7, 512}) {
        const net::ResponseReader reader = readAll(withHeaderOf(1025), piece);
        ASSERT_EQ(reader.state(), State::failed);
        EXPECT_EQ(reader.error().kind, Kind::responseTooLarge);
    }
    // One endless header line, fed as a socket would: it stops within one piece past the bound.
    net::ResponseReader endless(limits, false);
    endless.feed("HTTP/1.1 200 OK\r\nX-Big: ");
    int pieces = 0;
    while (endless.state() == State::reading && pieces < 1000) {
        endless.feed(QByteArray(512, 'a'));
        ++pieces;
    }
    EXPECT_EQ(endless.error().kind, Kind::responseTooLarge);
    EXPECT_LE(pieces, 3);

    const QByteArray interim = "HTTP/1.1 100 Continue\r\nX-Pad: " + QByteArray(600, 'p') + "\r\n\r\n";
    const net::ResponseReader twice = readAll(interim + withHeaderOf(500));
    EXPECT_EQ(twice.error().kind, Kind::responseTooLarge) << "interim answers count";
    const QByteArray trailers = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX-T: " +
                                QByteArray(1000, 't') + "\r\n\r\n";
    EXPECT_EQ(readAll(trailers).error().kind, Kind::responseTooLarge) << "trailers count";
}

TEST(ResponseReader, BodyIsBoundedAsTheCallerReadsItWhateverTheEncoding) {
    const QByteArray fits(4096, 'x');
    const QByteArray over(4097, 'x');
    const auto chunked = [](const QByteArray& body, qsizetype chunk) {
        QByteArray out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (qsizetype at = 0; at < body.size(); at += chunk) {
            const QByteArray part = body.mid(at, chunk);
            out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
        }
        return out + "0\r\n\r\n";
    };
    const auto encoded = [](const char* coding, const QByteArray& body) {
        return QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: ") + coding + "\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const auto plain = [](const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    struct Case {
        const char* what;
        QByteArray answer;
        bool fits;
    };
    const Case cases[] = {
        {"length", plain(fits), true},
        {"length over", plain(over), false},
        {"declared length over, body never sent", "HTTP/1.1 200 OK\r\nContent-Length: 4097\r\n\r\n", false},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\n" + fits, true},
        {"to the close, over", "HTTP/1.1 200 OK\r\n\r\n" + over, false},
        {"chunked", chunked(fits, 100), true},
        {"chunked, over", chunked(over, 100), false},
        {"gzip", encoded("gzip", gzip(fits)), true},
        {"deflate (zlib)", encoded("deflate", compressed(fits, 15)), true},
        {"deflate (raw)", encoded("deflate", compressed(fits, -15)), true},
        // Small as sent, large once inflated: bounded after inflating.
        {"gzip, over once inflated", encoded("gzip", gzip(over)), false},
        {"gzip bomb", encoded("gzip", gzip(QByteArray(50 * 1024 * 1024, '\0'))), false},
        {"deflate bomb", encoded("deflate", compressed(QByteArray(50 * 1024 * 1024, '\0'), 15)), false},
        {"gzip in chunks, over once inflated",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
             chunked(gzip(QByteArray(1 << 20, 'z')), 10).sliced(47),
         false},
        // Framing alone, with next to no body, is bounded on the wire.
        {"endless chunk framing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                      QByteArray("1;" + QByteArray(2000, 'e') + "\r\nx\r\n").repeated(10),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::ResponseReader reader = readAll(c.answer, 1000);
        if (c.fits) {
            ASSERT_EQ(reader.state(), State::complete) << reader.error().detail.toStdString();
            EXPECT_EQ(reader.take().body, fits);
        } else {
            ASSERT_EQ(reader.state(), State::failed);
            EXPECT_EQ(reader.error().kind, Kind::responseTooLarge) << reader.error().detail.toStdString();
        }
    }
}

TEST(ResponseReader, MalformedOrUnfinishedAnswersAreUnreachable) {
    const QByteArray gzipped = gzip("fresh bread");
    const char* cases[] = {
        "",
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nfresh",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokXY0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n\r\nxx",
        "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nnope",
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 1e3\r\n\r\n",
        "HTTP/2 200\r\n\r\n",
        "HTTP/1.1 2000 OK\r\n\r\n",
        "HTTP/1.1 099 Low\r\n\r\n",
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n",
        "garbage\r\n\r\n",
        "HTTP/1.1 200 OK\r\nNo colon here\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX-A: 1\r\n folded: 2\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX-A : 1\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX-A: 1\rX-B: 2\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX-A: \x01\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n",
    };
    for (const char* answer : cases) {
        const net::ResponseReader reader = readAll(answer);
        ASSERT_EQ(reader.state(), State::failed) << answer;
        EXPECT_EQ(reader.error().kind, Kind::unreachable) << answer;
    }
    // A compressed body cut short is no answer either.
    const QByteArray cut = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzipped.first(gzipped.size() - 4);
    EXPECT_EQ(readAll(cut).error().kind, Kind::unreachable);
    EXPECT_EQ(readAll("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzipped).take().body, "fresh bread");
}

}  // namespace
