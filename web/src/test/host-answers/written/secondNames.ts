// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const removalSecondNameStays = "/home/ada/.tmpA1b2C3, /home/ada/.claude.json dosyasının ikinci adı olarak kaldı ve QUV skills bu adı kaldıramadı. Onu kendin silebilirsin; /home/ada/.claude.json olduğu gibi kalır. Input/output error (os error 5)" as const;
