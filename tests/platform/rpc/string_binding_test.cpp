/*
 * Tests string bindings. Composed parts must give the exact expected text and parse back
 * unchanged, and malformed texts are refused without touching the output.
 * RpcBindingFromStringBindingW makes bindings only for well-formed named pipes and leaves the
 * handle null otherwise. ResolvePipeAddress turns a computer name into a host, or an empty name
 * into a local socket path. Texts are char16_t and go through Narrow for comparisons and traces.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/rpc/pipe_address.h"
#include "platform/rpc/rpc.h"
#include "platform/rpc/string_binding.h"
#include "platform/win32/unicode.h"

namespace {

// UTF-8 copies let expected texts be narrow literals and make traces printable.
std::string Narrow(const std::u16string& text)
{
    return WideToUtf8(text);
}

// Composing puts a backslash before each delimiter and backslash inside a part. With C++ doubling
// every backslash, the endpoint \pipe\kw_rastelo appears as [\\pipe\\kw_rastelo]. The comma inside
// options x=1,y=2 becomes \, while the comma before the options stays bare.
TEST(StringBinding, ComposedPartsComeBackWhole)
{
    const struct {
        rpc::StringBindingParts parts;
        const char* text;
    } cases[] = {
        {{u"", u"ncacn_np", u"", u"\\pipe\\kw_rastelo", u""}, "ncacn_np:[\\\\pipe\\\\kw_rastelo]"},
        {{u"", u"ncacn_np", u"SERVER", u"\\pipe\\kw_rastelo", u""}, "ncacn_np:SERVER[\\\\pipe\\\\kw_rastelo]"},
        {{u"", u"ncacn_np", u"\\\\SERVER", u"", u""}, "ncacn_np:\\\\\\\\SERVER"},
        {{u"cbd6fc30-587f-11d4-9a72-0080c8bad7d8", u"ncacn_np", u"a", u"e", u"x=1,y=2"},
         "cbd6fc30-587f-11d4-9a72-0080c8bad7d8@ncacn_np:a[e,x=1\\,y=2]"},
        // A computer name holding the delimiters stays a computer name: it
        // cannot bring an endpoint or options of its own.
        {{u"", u"ncacn_np", u"evil[\\pipe\\other],opt@x:y", u"\\pipe\\kw_rastelo", u""},
         "ncacn_np:evil\\[\\\\pipe\\\\other\\]\\,opt\\@x\\:y[\\\\pipe\\\\kw_rastelo]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::u16string text = rpc::ComposeStringBinding(c.parts);
        EXPECT_EQ(Narrow(text), c.text);
        rpc::StringBindingParts parsed;
        ASSERT_EQ(rpc::ParseStringBinding(text, parsed), RPC_S_OK);
        // Every part is compared, empty ones too, so parsing must give back empty fields as empty.
        EXPECT_EQ(parsed.objectUuid, c.parts.objectUuid);
        EXPECT_EQ(parsed.protSeq, c.parts.protSeq);
        EXPECT_EQ(parsed.networkAddress, c.parts.networkAddress);
        EXPECT_EQ(parsed.endpoint, c.parts.endpoint);
        EXPECT_EQ(parsed.options, c.parts.options);
    }
}

// Each text is malformed, for example an unclosed bracket, text after the bracket, a second colon
// or a backslash escaping nothing. Parsing must fail and leave the output untouched, which the
// protSeq seeded with kept shows.
TEST(StringBinding, MalformedTextsAreRefused)
{
    for (const char16_t* text : {u"", u"ncacn_np", u":server", u"ncacn_np:server[", u"ncacn_np:server[ep",
                                 u"ncacn_np:server[ep]x", u"ncacn_np:server]", u"ncacn_np:a:b", u"ncacn_np:server\\",
                                 u"ncacn_np:server[ep,opt"}) {
        SCOPED_TRACE(Narrow(text));
        rpc::StringBindingParts parts;
        parts.protSeq = u"kept";
        EXPECT_EQ(rpc::ParseStringBinding(text, parts), static_cast<RPC_STATUS>(RPC_S_INVALID_STRING_BINDING));
        EXPECT_EQ(parts.protSeq, u"kept");
    }
}

// Only ncacn_np with an endpoint of \pipe\name makes a binding, with PIPE in any case. The name
// must be nonempty, must not be .., and must hold no slash or backslash.
TEST(StringBinding, BindingsAreMadeOnlyForPipesOfThisTransport)
{
    const struct {
        const char16_t* text;
        RPC_STATUS status;
    } cases[] = {
        {u"ncacn_np:[\\\\pipe\\\\kw_rastelo]", RPC_S_OK},
        {u"ncacn_np:HOST[\\\\PIPE\\\\kw_rastelo]", RPC_S_OK},
        {u"ncacn_ip_tcp:HOST[4445]", RPC_S_PROTSEQ_NOT_SUPPORTED},
        {u"ncacn_np:HOST", RPC_S_INVALID_ENDPOINT_FORMAT},
        {u"ncacn_np:HOST[kw_rastelo]", RPC_S_INVALID_ENDPOINT_FORMAT},
        {u"ncacn_np:HOST[\\\\pipe\\\\]", RPC_S_INVALID_ENDPOINT_FORMAT},
        {u"ncacn_np:HOST[\\\\pipe\\\\..]", RPC_S_INVALID_ENDPOINT_FORMAT},
        {u"ncacn_np:HOST[\\\\pipe\\\\a/b]", RPC_S_INVALID_ENDPOINT_FORMAT},
        {u"ncacn_np:HOST[\\\\pipe\\\\a\\\\b]", RPC_S_INVALID_ENDPOINT_FORMAT},
        {u"not-a-uuid@ncacn_np:HOST[\\\\pipe\\\\x]", RPC_S_INVALID_STRING_UUID},
        {u"cbd6fc30-587f-11d4-9a72-0080c8bad7d8@ncacn_np:HOST[\\\\pipe\\\\x]", RPC_S_OK},
        {u"ncacn_np:HOST[\\\\pipe\\\\x", RPC_S_INVALID_STRING_BINDING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        // Seeded non-null so that a failure is seen to reset the handle to null.
        RPC_BINDING_HANDLE binding = reinterpret_cast<RPC_BINDING_HANDLE>(1);
        EXPECT_EQ(RpcBindingFromStringBindingW(c.text, &binding), c.status);
        EXPECT_EQ(binding != nullptr, c.status == RPC_S_OK);
        // Freeing sets the handle to null, so the null check that follows holds on both paths.
        if (binding) {
            EXPECT_EQ(RpcBindingFree(&binding), RPC_S_OK);
        }
        EXPECT_EQ(binding, nullptr);
    }
}

TEST(PipeAddress, ComputerNamesAndPorts)
{
    rpc::PipeAddress address;
    // A computer name loses its leading double backslash and leaves socketPath empty; an empty
    // name instead gives a local socket under PipeFolder named after the pipe.
    ASSERT_EQ(rpc::ResolvePipeAddress(u"\\\\PRINTSRV", "kw_rastelo", address), RPC_S_OK);
    EXPECT_EQ(address.host, "PRINTSRV");
    EXPECT_TRUE(address.socketPath.empty());
    for (const char16_t* bad : {u"\\\\", u"two words", u"a/b", u"x\\y", u"semi;colon"}) {
        SCOPED_TRACE(Narrow(bad));
        EXPECT_EQ(rpc::ResolvePipeAddress(bad, "kw_rastelo", address),
                  static_cast<RPC_STATUS>(RPC_S_INVALID_STRING_BINDING));
    }
    // The same address object is reused, so an empty host shows that resolving clears the earlier
    // PRINTSRV.
    ASSERT_EQ(rpc::ResolvePipeAddress(u"", "kw_rastelo", address), RPC_S_OK);
    EXPECT_TRUE(address.host.empty());
    EXPECT_EQ(address.socketPath, rpc::PipeFolder() + "/kw_rastelo");
}

} // namespace
