// Prints the URL golden table read by tests/util/url: one JSON object per
// line with the input, the base (or null) and what Node's WHATWG URL makes
// of them. Run: node tools/url_golden/generate.mjs > tests/util/url/golden.jsonl
// Needs no network. Inputs Node parses into a scheme other than http or
// https are recorded as "unsupported", since our parser refuses them.

const bases = {
  rfc: 'http://a/b/c/d;p?q',
  site: 'https://quvskills.example/app/page.html?x=1#top',
  port: 'http://example.com:8080/dir/file',
  ipv6: 'https://[2001:db8::1]/a/b/',
  user: 'https://user:pass@host.example/path',
};

// Relative references from RFC 3986 section 5.4, resolved against "rfc".
const rfcReferences = [
  'g:h', 'g', './g', 'g/', '/g', '//g', '?y', 'g?y', '#s', 'g#s', 'g?y#s', ';x', 'g;x', 'g;x?y#s', '', '.', './',
  '..', '../', '../g', '../..', '../../', '../../g', '../../../g', '../../../../g', '/./g', '/../g', 'g.', '.g',
  'g..', '..g', './../g', './g/.', 'g/./h', 'g/../h', 'g;x=1/./y', 'g;x=1/../y', 'g?y/./x', 'g?y/../x', 'g#s/./x',
  'g#s/../x', 'http:g', 'https:g', 'HTTP:g', 'http:/g', 'http:', 'http://', '\\g', '\\\\host\\path', '//host/x',
  '///triple', 'g\\h', '%2e%2e/g', '.%2E/g', '%2e/g', 'g/%2e%2e', 'g/%2E', ' g ', '\tg\n', 'g h', '?a b', '#a b',
  '?', '#', '?#', 'mailto:x@y', 'file:///etc/passwd', 'javascript:alert(1)', 'data:text/plain,x', '//[::1]:80/x',
  '//user@h', '/:', ':', '::', 'g:', '1g:h', 'h:1', 'a+b:c', 'ä', '/ä?ä#ä',
];

const absolute = [
  // Scheme and host case, default ports.
  'http://example.com', 'HTTP://EXAMPLE.COM/', 'HtTpS://ExAmPlE.CoM/Path?Query#Frag', 'https://example.com:443/',
  'http://example.com:80/', 'http://example.com:443/', 'https://example.com:80/', 'http://example.com:0/',
  'http://example.com:65535/', 'http://example.com:65536/', 'http://example.com:00080/', 'http://example.com:/',
  'http://example.com:8080', 'http://example.com:8080?q', 'http://example.com:8080#f', 'http://example.com:12ab/',
  'http://example.com:-1/', 'http://example.com: 80/', 'http://example.com:99999999999999999999/',
  'https://example.com.', 'https://example.com../', 'https://.example.com/', 'http://a..b/', 'http://a_b.com',
  'http://-a-.com/', 'http://ab--cd.com/', 'http://a b.com/', 'http://a%20b.com/', 'http://a<b.com/',
  'http://a>b.com/', 'http://a^b.com/', 'http://a|b.com/', 'http://a%b.com/', 'http://a%25b.com/',
  'http://ex%61mple.com/', 'http://EX%41MPLE.com/', 'http://%65%78%61%6d%70%6c%65.com/', 'http://a%2Fb.com/',
  'http://a%00b.com/', 'http://a\u0000b.com/', 'http://a\u007fb.com/', 'http://a*b.com/', 'http://a!b$c&d\'e(f)g+h,i;j=k.com/',
  'http://a~b.com/', 'http://a"b.com/', 'http://a`b.com/', 'http://a{b}.com/',
  // Userinfo.
  'http://user@example.com/', 'http://user:pass@example.com/', 'http://user:@example.com/', 'http://:pass@example.com/',
  'http://:@example.com/', 'http://@example.com/', 'http://user@/', 'http://user:pass@/', 'http://a@b@c.com/',
  'http://a:b:c@d.com/', 'http://us er:pa ss@example.com/', 'http://ü:ö@example.com/', 'http://a%40b:c%3Ad@e.com/',
  'http://user;x=1:p[q]@example.com/', 'http://u\\ser@example.com/', 'http://user@example.com:8080/p',
  'http://@@example.com', 'http://a:b@example.com:81', 'https://user:pass@[::1]:8443/x',
  // IPv4 forms.
  'http://192.168.0.1/', 'http://192.168.0.1./', 'http://192.168.0.1../', 'http://0x7f.0.0.1/', 'http://0x7F000001/',
  'http://2130706433/', 'http://017700000001/', 'http://0177.0.0.1/', 'http://127.1/', 'http://127.0.1/',
  'http://0/', 'http://0x/', 'http://0x.0x.0/', 'http://00/', 'http://08/', 'http://09.1/', 'http://0xg/',
  'http://1.2.3.4.5/', 'http://1.2.3.256/', 'http://1.2.256.4/', 'http://256.256.256.256/', 'http://4294967295/',
  'http://4294967296/', 'http://1.16777215/', 'http://1.16777216/', 'http://1.2.65535/', 'http://1.2.65536/',
  'http://999999999999999999999/', 'http://0xffffffff/', 'http://0x100000000/', 'http://1.2.3.08/',
  'http://a.1/', 'http://1.a/', 'http://a.0x1/', 'http://foo.09/', 'http://foo.0x/', 'http://foo.1.2.3.4/',
  'http://1..2/', 'http://.1/', 'http://%31%32%37.0.0.1/', 'http://127.0.0.1:8000/', 'http://1.2.3.4%2e/',
  'http://１２７.０.０.１/', 'http://127.0.0.1.example/', 'http://example.123abc/', 'http://example.1a/',
  // IPv6.
  'http://[::1]/', 'http://[::]/', 'http://[0:0:0:0:0:0:0:0]/', 'http://[0:0:0:0:0:0:0:1]/', 'http://[1:0:0:2::3:0]/',
  'http://[1::]/', 'http://[::1:2]/', 'http://[2001:DB8::1]/', 'http://[2001:0db8:0000:0000:0000:ff00:0042:8329]/',
  'http://[1:0:0:0:1:0:0:0]/', 'http://[0:1:0:0:0:0:1:0]/', 'http://[1:2:3:4:5:6:7:8]/', 'http://[1:2:3:4:5:6:7:8:9]/',
  'http://[1:2:3:4:5:6:7]/', 'http://[::ffff:1.2.3.4]/', 'http://[::1.2.3.4]/', 'http://[::ffff:1.2.3]/',
  'http://[::ffff:1.2.3.4.5]/', 'http://[::ffff:1.2.3.256]/', 'http://[::ffff:01.2.3.4]/', 'http://[::ffff:0.0.0.0]/',
  'http://[1:2:3:4:5:6:1.2.3.4]/', 'http://[1:2:3:4:5:6:7:1.2.3.4]/', 'http://[:1]/', 'http://[1:]/',
  'http://[1:::2]/', 'http://[1::2::3]/', 'http://[12345::]/', 'http://[g::]/', 'http://[::1]:8080/x',
  'http://[::1]:80/', 'http://[::1/', 'http://::1]/', 'http://[::1]x/', 'http://[]/', 'http://[::1%25eth0]/',
  'http://[ ::1]/', 'http://[0::0:0:1]/', 'http://[FEDC:BA98:7654:3210:FEDC:BA98:7654:3210]/',
  // International domain names.
  'http://münchen.de/', 'http://MÜNCHEN.DE/', 'http://xn--mnchen-3ya.de/', 'http://XN--MNCHEN-3YA.de/',
  'http://例え.テスト/', 'http://faß.de/', 'http://ΣΟΦΟΣ.gr/', 'http://ﬁ.com/', 'http://ｅｘａｍｐｌｅ．ｃｏｍ/',
  'http://a\u3002b.com/', 'http://xn--/', 'http://xn--a.com/', 'http://xn--zz.com/', 'http://a\u200db.com/',
  'http://\u00ad.com/', 'http://a\u00adb.com/', 'http://%C3%BC.com/', 'http://%C3.com/', 'http://%ff.com/',
  'http://\u2100.com/', 'http://\ufffd.com/', 'http://I\u0307.com/', 'http://ﬀ.example/',
  // Paths and dot segments.
  'http://h/a/b/../c', 'http://h/a/b/./c', 'http://h/a/b/..', 'http://h/a/b/.', 'http://h/..', 'http://h/../../x',
  'http://h/./', 'http://h/a/%2e%2e/b', 'http://h/a/%2E%2e/b', 'http://h/a/.%2e/b', 'http://h/a/%2e./b',
  'http://h/a/%2e/b', 'http://h/a/..%2f/b', 'http://h/a/...', 'http://h/a/.../b', 'http://h/a//b//', 'http://h//',
  'http://h/a\\b\\..\\c', 'http://h\\a\\b', 'http:\\\\h\\a', 'http:/h/a', 'http:h/a', 'http:///h/a', 'http:////h/a',
  'http://h/a b', 'http://h/a"b', 'http://h/a<b>c', 'http://h/a`b', 'http://h/a{b}c', 'http://h/a^b', 'http://h/a|b',
  'http://h/a#b#c', 'http://h/a?b?c', 'http://h/a%', 'http://h/a%zz', 'http://h/a%2', 'http://h/%41%42',
  'http://h/é', 'http://h/%C3%A9', 'http://h/日本', 'http://h/\u0001\u001f', 'http://h/\u007f', 'http://h/a;b=c',
  'http://h/a:b@c', 'http://h/~user/', "http://h/a'b", 'http://h/[x]', 'http://h/a\ud83d\ude00', 'http://h/..a',
  'http://h/a..', 'http://h/a/..?q', 'http://h/a/.#f', 'http://h?q', 'http://h#f', 'http://h/?', 'http://h/#',
  // Queries.
  'http://h/?a=1&b=2', 'http://h/?a b', 'http://h/?a"b', "http://h/?a'b", 'http://h/?a<b>c', 'http://h/?a`b',
  'http://h/?a{b}', 'http://h/?a^b', 'http://h/?a|b', 'http://h/?é', 'http://h/?%zz', 'http://h/?a?b', 'http://h/?a=%20+b',
  'http://h/?\u0000\u001f\u007f', 'http://h/?a\\b', 'http://h/?q=\ud83d\ude00', 'http://h/??', 'http://h/?#',
  // Fragments.
  'http://h/#a b', 'http://h/#a"b', 'http://h/#a<b>c', 'http://h/#a`b', 'http://h/#a{b}', 'http://h/#a#b',
  'http://h/#é', 'http://h/#%zz', 'http://h/#?x', 'http://h/#\u0000', "http://h/#a'b", 'http://h/#a^b|c',
  // Whitespace and control characters around and inside.
  '  http://h/x  ', '\u0000http://h/\u001f', '\u001f http://h/ \u0000', 'ht\ttp://h/', 'http://h\n/x', 'http://h/x\r\ny',
  'http://h/\tx', 'http:\n//h/', '\u00a0http://h/', 'http://h/\u00a0', 'http://h/ ',
  // Not http or https, or not URLs at all.
  '', ' ', 'example.com', '//example.com', '/path', 'mailto:ada@example.com', 'ftp://example.com/', 'file:///tmp/x',
  'ws://example.com/', 'wss://example.com/', 'javascript:alert(1)', 'data:text/html,hi', 'about:blank',
  'blob:https://a/b', 'h ttp://x/', 'http//example.com', 'http:', 'https:', 'http://', 'https://', 'http:///',
  'http://?', 'http://#', 'http:/?x', 'https://:443/', 'https://@/', '1http://x/', '+http://x/', 'http+x://h/',
  'HTTPS://h/', 'https\u0000://h/', 'http ://h/', 'http:\\\\h', 'http:/\\h', 'http:\\/h', 'https:/\\/\\h/x',
  // Lengthy and mixed.
  'https://user:p%40ss@sub.Example.COM:8443/a/./b/../c/%7e?q=1&r=a b#frag ment',
  'https://github.com/owner/repo.git', 'https://api.github.com/repos/owner/name/compare/main...abc?per_page=1',
  'https://quvskills.example/skill.html?id=abc#top', 'https://www.quvskills.example/c/My-Team?topic=12',
  'https://quvskills.example/auth/github?next=panel.html%3Fdesktop%3Dgiris',
  'https://mcp.example.com/sse?key={token}', 'https://example.com/a%2Fb/c', 'HTTP://[::FFFF:7F00:1]:00/',
  // Odd corners.
  'http://%zz/', 'http://h:0x50/', 'http://[::1]:65536/', 'http://a/b/c/../../../../d', 'http://h:8080:9090/',
  'http://[v1.fe]/', 'http://[::127.0.0.1]/', 'http://0.0.0.0/', 'http://-1/', 'http://1e3/', 'http://h/%2e%2e%2f',
  'http://h/;/..;/', 'HTTPS://h/../..//x', 'http://h\t.com/', 'http://h\u0009x/', 'http://exa\u000Ample.com/',
  'http://user:pa\u0009ss@h/', 'http://h/a?b#c?d#e', 'http://[1:2::3]:0/', 'http://h:1/?#', 'http://h.%2E/',
  'http://h/%252e%252e/x', 'http://ⓧ.com/', 'http://xn--ls8h.la/', 'http://☃.net/', 'http://\u00df.de/',
  'http://a.b.c.d.e.f.g.h.example/', 'http://[0:0:0:0:0:ffff:192.168.1.1]/', 'http://192.168.1.1.1/',
  'http://0300.0250.0.1/', 'http://0xc0.0xa8.0x0.0x1/', 'http://0XC0A80001/', 'http://3232235777/',
];

const relativeToOthers = [
  ['/x', 'site'], ['x', 'site'], ['?y', 'site'], ['#z', 'site'], ['', 'site'], ['../../up', 'site'],
  ['//other.example/p', 'site'], ['https:rel', 'site'], ['http:rel', 'site'], ['https://abs.example/', 'site'],
  ['x', 'port'], ['/x', 'port'], ['//h2', 'port'], ['?q', 'port'], ['#f', 'port'], ['..', 'port'],
  ['x', 'ipv6'], ['../..', 'ipv6'], ['//[::2]/', 'ipv6'], ['?', 'ipv6'],
  ['x', 'user'], ['//h/x', 'user'], ['/x', 'user'], ['?a', 'user'], ['\\x', 'user'],
];

function describe(input, baseName) {
  const base = baseName ? bases[baseName] : null;
  const row = { input, base };
  let url;
  try {
    url = base === null ? new URL(input) : new URL(input, base);
  } catch {
    row.failure = 'invalid';
    return row;
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') {
    row.failure = 'unsupported';
    return row;
  }
  for (const key of ['href', 'origin', 'protocol', 'username', 'password', 'host', 'hostname', 'port', 'pathname',
    'search', 'hash']) {
    row[key] = url[key];
  }
  return row;
}

const rows = [];
for (const input of absolute) rows.push(describe(input, null));
for (const reference of rfcReferences) rows.push(describe(reference, 'rfc'));
for (const [input, base] of relativeToOthers) rows.push(describe(input, base));
for (const row of rows) process.stdout.write(JSON.stringify(row) + '\n');
